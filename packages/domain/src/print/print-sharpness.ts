import type { AlbumSpec } from "../album/album-types";
import type { Element, QuarterTurns } from "../elements/element-types";

export const MM_PER_INCH = 25.4;

export type Sharpness = "good" | "soft" | "poor";

/**
 * Print resolution of a photo covering its frame: the side that just covers the frame decides, and zooming in
 * spreads the same pixels wider. A frame of no size gives 0.
 */
export function effectivePpi(
  photo: { readonly width: number; readonly height: number },
  frameWidthMm: number,
  frameHeightMm: number,
  zoom: number,
  quarterTurns: QuarterTurns | number = 0,
): number {
  if (!(frameWidthMm > 0) || !(frameHeightMm > 0)) return 0;
  const turned = quarterTurns % 2 !== 0;
  const width = turned ? photo.height : photo.width;
  const height = turned ? photo.width : photo.height;
  const across = width / (frameWidthMm / MM_PER_INCH);
  const down = height / (frameHeightMm / MM_PER_INCH);
  return Math.round(Math.min(across, down) / Math.max(1, zoom));
}

export function sharpness(ppi: number): Sharpness {
  if (ppi >= 200) return "good";
  if (ppi >= 150) return "soft";
  return "poor";
}

/** An element's printed size; its x and w are percent of the pane, which is two pages wide when full. */
export function frameSizeMm(
  spec: Pick<AlbumSpec, "pageWidthMm" | "pageHeightMm">,
  paneIsFull: boolean,
  element: Pick<Element, "w" | "h">,
): { readonly width: number; readonly height: number } {
  const paneWidth = paneIsFull ? 2 * spec.pageWidthMm : spec.pageWidthMm;
  return { width: (element.w / 100) * paneWidth, height: (element.h / 100) * spec.pageHeightMm };
}
