import type { AlbumSpec } from "../album/album-types";

export const MM_PER_INCH = 25.4;

export function mmToPx(mm: number, dpi: number): number {
  return Math.round((mm / MM_PER_INCH) * dpi);
}

export interface SheetSize {
  readonly width: number;
  readonly height: number;
}

/** One printed sheet in millimetres: a whole spread for lay-flat binding, one page for single sheets. */
export function sheetSizeMm(
  spec: Pick<AlbumSpec, "pageWidthMm" | "pageHeightMm" | "binding" | "bleedMm">,
  withBleed: boolean,
): SheetSize {
  const bleed = withBleed ? 2 * spec.bleedMm : 0;
  const pages = spec.binding === "flat" ? 2 : 1;
  return { width: spec.pageWidthMm * pages + bleed, height: spec.pageHeightMm + bleed };
}
