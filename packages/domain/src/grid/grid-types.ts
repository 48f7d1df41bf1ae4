import type { Crop, FrameShape } from "../elements/element-types";

/**
 * A grid template: a tree of rows and columns whose margins, gutters and sizes are fractions of the pane's SHORT
 * side, resolved into ordinary elements for the exact pane shape so that gaps are truly equal on any page.
 */
export interface GridSpec {
  /** One margin, or different horizontal and vertical ones. */
  readonly margin: number | { readonly x: number; readonly y: number };
  readonly gutter: number;
  readonly root: GridNode;
  /** Floating photos drawn above the grid. */
  readonly layers?: readonly GridLayer[];
  readonly panels?: readonly GridPanel[];
  /** Floating texts, drawn last. */
  readonly texts?: readonly GridTextLayer[];
}

export interface GridPhotoCell {
  readonly slot: number;
  readonly crop?: Partial<Crop>;
  readonly shape?: FrameShape;
  readonly blur?: number;
  /** Below 1 darkens, so text on a blurred background stays readable. */
  readonly brightness?: number;
}

/** The text is centred in the cell. */
export interface GridTextCell {
  readonly text: GridText;
}

/** Breathing room. */
export interface GridSpace {
  readonly space: true;
}

interface GridBlock {
  /** Relative lengths along the block; ignored unless one per child. */
  readonly sizes?: readonly number[];
  /** Replaces the gutter inside this block. */
  readonly gap?: number;
  /** White margin around this block only. */
  readonly pad?: number;
}

/** Children left to right. */
export interface GridRow extends GridBlock {
  readonly row: readonly GridNode[];
}

/** Children top to bottom. */
export interface GridCol extends GridBlock {
  readonly col: readonly GridNode[];
}

export type GridNode = GridPhotoCell | GridTextCell | GridSpace | GridRow | GridCol;

export interface GridText {
  readonly text: string;
  readonly font: string;
  /** Fraction of the short side. */
  readonly size: number;
  readonly color?: string;
  readonly italic?: boolean;
  readonly weight?: number;
  readonly letterSpacing?: number;
  readonly lineHeight?: number;
  readonly align?: "left" | "center" | "right";
  /** Shown in capitals, stored as typed. */
  readonly caps?: boolean;
  readonly shadow?: boolean;
}

export interface GridTextLayer {
  readonly text: GridText;
  /** Centre, fractions of the frame. */
  readonly cx: number;
  readonly cy: number;
  /** Box width, fraction of the short side. */
  readonly w: number;
  /** 90 or -90 for vertical text. */
  readonly rotation?: number;
}

export interface GridLayer {
  readonly slot: number;
  /** Centre, fractions of the frame. */
  readonly cx: number;
  readonly cy: number;
  /** Fraction of the short side. */
  readonly w: number;
  /** Width / height of the photo frame, kept at every album size. */
  readonly ratio: number;
  /** White border, fraction of the short side. */
  readonly border?: number;
  readonly shadow?: boolean;
  readonly rotation?: number;
  readonly shape?: FrameShape;
  /** Instant-photo style: white border with a thick bottom. */
  readonly polaroid?: boolean;
}

/** A flat colour block, fractions of the frame. */
export interface GridPanel {
  readonly x: number;
  readonly y: number;
  readonly w: number;
  readonly h: number;
  readonly fill: string;
  /** 1 is a solid block. */
  readonly opacity?: number;
  /** Drawn under the grid's cells rather than over them (and still under the floating photos). */
  readonly behind?: boolean;
}
