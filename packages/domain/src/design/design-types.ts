/**
 * Monogram definitions (library content that design elements point to). Coordinates, font sizes and stroke
 * widths use a design space 100 wide and 100 × ratio high.
 */

export interface DesignField {
  readonly key: string;
  /** Shown in the inspector. */
  readonly label: string;
  /** Default text. */
  readonly value: string;
  /** Maximum length in characters. */
  readonly max: number;
}

export interface DesignTextStyle {
  readonly font: string;
  readonly size: number;
  readonly weight?: number;
  readonly italic?: boolean;
  /** Letter spacing as a fraction of the size (0.2 = 20 %). */
  readonly spacing?: number;
  /** Capitals. */
  readonly upper?: boolean;
}

/** A part drawing text takes a field's value, or its literal text (which may hold "{key}" placeholders). */
export interface DesignTextSource {
  readonly field?: string;
  readonly text?: string;
}

interface Accented {
  /** Draws in the element's accent colour instead of its main colour. */
  readonly accent?: boolean;
}

export interface DesignTextPart extends DesignTextSource, DesignTextStyle {
  readonly kind: "text";
  readonly x: number;
  readonly y: number;
  readonly align?: "left" | "center" | "right";
  readonly rotate?: number;
}

export interface DesignArcPart extends DesignTextSource, DesignTextStyle {
  readonly kind: "arc";
  readonly cx: number;
  readonly cy: number;
  readonly r: number;
  /** Degrees of the arc's middle, 0 = top, clockwise. */
  readonly angle?: number;
  /** Text under the centre, reading upright. */
  readonly bottom?: boolean;
}

export interface DesignCirclePart extends Accented {
  readonly kind: "circle";
  readonly cx: number;
  readonly cy: number;
  readonly r: number;
  readonly width: number;
  /** Degrees, 0 = top. */
  readonly from?: number;
  readonly to?: number;
}

export interface DesignBoxPart extends Accented {
  /** "arch" rounds both vertical ends. */
  readonly kind: "arch" | "rect";
  readonly x: number;
  readonly y: number;
  readonly w: number;
  readonly h: number;
  readonly width: number;
}

export interface DesignLinePart extends Accented {
  readonly kind: "line";
  readonly x1: number;
  readonly y1: number;
  readonly x2: number;
  readonly y2: number;
  readonly width: number;
}

export interface DesignOrnamentPart extends Accented {
  readonly kind: "ornament";
  /** SVG path data. */
  readonly d: string;
  /** The path's own box: x, y, width, height. */
  readonly box: readonly [number, number, number, number];
  /** Target box; the aspect is kept. */
  readonly x: number;
  readonly y: number;
  readonly w: number;
  readonly rotate?: number;
  readonly flip?: boolean;
  readonly fill?: boolean;
  readonly width?: number;
}

export interface DesignDotPart extends Accented {
  readonly kind: "dot";
  readonly x: number;
  readonly y: number;
  readonly r: number;
}

export type DesignPart =
  | DesignTextPart
  | DesignArcPart
  | DesignCirclePart
  | DesignBoxPart
  | DesignLinePart
  | DesignOrnamentPart
  | DesignDotPart;

export interface DesignDef {
  readonly id: string;
  readonly name: string;
  /** Height / width. */
  readonly ratio: number;
  readonly fields: readonly DesignField[];
  readonly parts: readonly DesignPart[];
}
