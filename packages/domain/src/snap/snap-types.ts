/**
 * Snapping works in percent of the whole spread (0 to 100 on both axes); a spread is always two pages wide, also
 * when it holds one "full" pane.
 */

/** An unrotated rectangle in percent of the spread. */
export interface SnapBox {
  readonly x: number;
  readonly y: number;
  readonly w: number;
  readonly h: number;
}

/** A line on axis "x" is a vertical line at a horizontal position. */
export type SnapAxis = "x" | "y";

export type SnapLineKind = "page" | "center" | "safe" | "fold" | "element";

/** A fixed line of the page or cover sheet. */
export interface SnapLine {
  readonly pos: number;
  readonly kind: Exclude<SnapLineKind, "element">;
}

export interface SnapPageLines {
  readonly x: readonly SnapLine[];
  readonly y: readonly SnapLine[];
}

/** On axis "x" a vertical line at x = `pos` from y = `from` to y = `to`. */
export interface SnapGuide {
  readonly axis: SnapAxis;
  readonly pos: number;
  readonly from: number;
  readonly to: number;
  readonly kind: SnapLineKind;
}

/** An equal-gap mark: a segment along `axis` drawn at `at` on the other axis. */
export interface SnapGap {
  readonly axis: SnapAxis;
  readonly from: number;
  readonly to: number;
  readonly at: number;
  readonly size: number;
}

export type SnapHandle = "move" | "n" | "s" | "e" | "w" | "nw" | "ne" | "sw" | "se";

export interface SnapInput {
  /** Where the element would go without snapping. */
  readonly box: SnapBox;
  /** The other elements, as unrotated boxes. */
  readonly others: readonly SnapBox[];
  readonly lines: SnapPageLines;
  /** Percent of the spread. */
  readonly tolerance: { readonly x: number; readonly y: number };
  readonly handle: SnapHandle;
  /** No snapping on the axes set here. */
  readonly lockAxis?: { readonly x?: boolean; readonly y?: boolean };
}

export interface SnapResult {
  readonly box: SnapBox;
  readonly guides: readonly SnapGuide[];
  readonly gaps: readonly SnapGap[];
}

/** An element's box in percent of its own pane. */
export interface PaneBox {
  readonly x: number;
  readonly y: number;
  readonly w: number;
  readonly h: number;
}

/** A pane box with its rotation (degrees) and its pane's left edge and width in percent of the spread. */
export interface PlacedBox extends PaneBox {
  readonly rotation: number;
  readonly ox: number;
  readonly ow: number;
}

/** The cover sheet's marks and boxes in percent of the sheet. */
export interface CoverSnapGeometry {
  readonly widthMm: number;
  readonly heightMm: number;
  readonly x: {
    readonly foldLeft: number;
    readonly spineStart: number;
    readonly spineEnd: number;
    readonly foldRight: number;
  };
  readonly y: { readonly foldTop: number; readonly foldBottom: number };
  readonly back: SnapBox;
  readonly front: SnapBox;
}
