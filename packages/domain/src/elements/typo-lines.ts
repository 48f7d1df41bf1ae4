/**
 * Line data of a typography-art piece: what was drawn, in which font and where, so that the piece can be turned
 * into editable text that lines up with its art. Lengths are in units of the art's width (0 to 1 across, the same
 * unit downwards: the art is `ratio` high).
 */
interface TypoLineBase {
  /** Text as drawn (capitals stay capitals). */
  readonly t: string;
  /** Short key of the drawing font, a key of the editable-font table. */
  readonly k: string;
  /** Font size. */
  readonly s: number;
  /** Drawn width of the line: the extent of its ink along the baseline. */
  readonly w: number;
  /** Letter spacing in em. */
  readonly tr: number;
}

export interface HorizontalTypoLine extends TypoLineBase {
  /** Left edge of the ink. */
  readonly x: number;
  /** Baseline. */
  readonly y: number;
  readonly a: "c" | "l" | "r";
}

export interface VerticalTypoLine extends TypoLineBase {
  /** Centre of the ink; the baseline passes through `cx`. */
  readonly cx: number;
  readonly cy: number;
  /** Rotation in degrees (-90: reads upwards). */
  readonly rot: number;
}

export type TypoLine = HorizontalTypoLine | VerticalTypoLine;

/** A thin horizontal rule drawn beside a line: x, y (top), width, height. */
export type TypoBar = readonly [number, number, number, number];

export interface TypoLines {
  readonly lines: readonly TypoLine[];
  readonly bars: readonly TypoBar[];
}

/** The font an editable copy of a drawn line is set in. */
export interface EditFont {
  readonly family: string;
  readonly weight: number;
  readonly italic: boolean;
  /** The very font of the drawing: sizes stay as drawn instead of being refitted to the drawn width. */
  readonly same: boolean;
}

export const isVerticalTypoLine = (line: TypoLine): line is VerticalTypoLine => "rot" in line;
