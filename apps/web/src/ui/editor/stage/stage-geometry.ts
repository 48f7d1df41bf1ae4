import { rotatedBounds, type AlbumSpec, type Element, type Pane, type PaneSide, type SnapBox } from "@quilmora/domain";
import { fmtNumber } from "@quilmora/i18n";

/** Room on every side of the spread for the dimension labels, in px. */
export const MARGIN = 48;
/** The stage's size until it is first measured. */
export const DEFAULT_STAGE = { width: 900, height: 600 } as const;
/** Below this the spread is drawn larger than its area rather than vanishing. */
export const MIN_PX_PER_MM = 0.2;

/** One element as the stage draws it; `ox`, `ow` place its pane in percent of the spread width. */
export interface StageItem {
  readonly pane: Pane;
  readonly element: Element;
  readonly ox: number;
  readonly ow: number;
  /** Shown height in percent of the spread height. */
  readonly h: number;
}

export function paneFrame(side: PaneSide): { ox: number; ow: number } {
  switch (side) {
    case "full":
      return { ox: 0, ow: 100 };
    case "left":
      return { ox: 0, ow: 50 };
    case "right":
      return { ox: 50, ow: 50 };
    default: {
      const unknown: never = side;
      return unknown;
    }
  }
}

export interface StageScale {
  readonly pxPerMm: number;
  readonly trimWidthMm: number;
  readonly trimHeightMm: number;
  readonly bleedMm: number;
  readonly spreadWidth: number;
  readonly spreadHeight: number;
  readonly bleedPx: number;
}

/** The spread fitted into the stage with its bleed (when the guides show it) and the label margin. */
export function stageScale(
  stage: { readonly width: number; readonly height: number },
  spec: Pick<AlbumSpec, "pageWidthMm" | "pageHeightMm" | "bleedMm"> | null,
  guides: boolean,
  zoom: number,
): StageScale {
  const trimWidthMm = spec ? 2 * spec.pageWidthMm : 400;
  const trimHeightMm = spec ? spec.pageHeightMm : 300;
  const bleedMm = guides && spec ? spec.bleedMm : 0;
  const fit = Math.min(
    (stage.width - 2 * MARGIN) / (trimWidthMm + 2 * bleedMm),
    (stage.height - 2 * MARGIN) / (trimHeightMm + 2 * bleedMm),
  );
  const pxPerMm = Math.max(MIN_PX_PER_MM, fit * zoom);
  return {
    pxPerMm,
    trimWidthMm,
    trimHeightMm,
    bleedMm,
    spreadWidth: trimWidthMm * pxPerMm,
    spreadHeight: trimHeightMm * pxPerMm,
    bleedPx: bleedMm * pxPerMm,
  };
}

/** An element's box in percent of the spread. */
export function itemBox(item: Pick<StageItem, "element" | "ox" | "ow" | "h">): SnapBox {
  const { element, ox, ow } = item;
  return { x: ox + (element.x * ow) / 100, y: element.y, w: (element.w * ow) / 100, h: item.h };
}

/** An element's frame in px from the trim's top-left corner. */
export function framePx(item: Pick<StageItem, "element" | "ox" | "ow" | "h">, width: number, height: number): SnapBox {
  const box = itemBox(item);
  return { x: (box.x / 100) * width, y: (box.y / 100) * height, w: (box.w / 100) * width, h: (box.h / 100) * height };
}

/** The unrotated box around a px frame turned by `deg`. */
export function rotatedFrame(frame: SnapBox, deg: number): SnapBox {
  return rotatedBounds(frame, deg, 1);
}

const BAR_GAP = 6;
const BAR_OVERHANG = 36;
/** Leaves the rotation handle above the frame free. */
const BAR_ABOVE = 40;
export const DEFAULT_BAR = { width: 150, height: 40 } as const;

/** Where the photo quick bar goes, in px from the trim's top-left: above, else below, else inside the top. */
export function quickBarPlace(
  frame: SnapBox,
  bar: { readonly width: number; readonly height: number },
  area: { readonly width: number; readonly height: number },
): { left: number; top: number; where: "above" | "below" | "inside" } {
  const centre = frame.x + frame.w / 2;
  const left = Math.max(-BAR_OVERHANG, Math.min(centre - bar.width / 2, area.width + BAR_OVERHANG - bar.width));
  const above = frame.y - BAR_ABOVE - bar.height;
  if (above >= -BAR_OVERHANG) return { left, top: above, where: "above" };
  const below = frame.y + frame.h + BAR_GAP;
  if (below + bar.height <= area.height + BAR_OVERHANG) return { left, top: below, where: "below" };
  return { left, top: frame.y + BAR_GAP, where: "inside" };
}

/** Millimetres as centimetres with at most one decimal, in the interface language's number format. */
export function formatCm(mm: number): string {
  return `${fmtNumber(Math.round(mm) / 10)} cm`;
}
