import type { AlbumSpec } from "../album/album-types";
import { MM_PER_INCH } from "./print-sharpness";

export function mmToPx(mm: number, dpi: number): number {
  return Math.round((mm / MM_PER_INCH) * dpi);
}

export interface SheetSize {
  readonly width: number;
  readonly height: number;
}

/** What one printed sheet shows: a whole spread for lay-flat binding, else one of its pages. */
export type SheetPart = "spread" | "left" | "right";

export interface ExportJob {
  readonly spreadIndex: number;
  readonly part: SheetPart;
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

export function sheetCount(spec: Pick<AlbumSpec, "binding">, spreads: number): number {
  return spec.binding === "flat" ? spreads : 2 * spreads;
}

/** The sheets of the given spreads in print order: the left page before the right one for single sheets. */
export function printJobs(spec: Pick<AlbumSpec, "binding">, spreadIndexes: readonly number[]): ExportJob[] {
  return spreadIndexes.flatMap((spreadIndex): ExportJob[] =>
    spec.binding === "flat"
      ? [{ spreadIndex, part: "spread" }]
      : [
          { spreadIndex, part: "left" },
          { spreadIndex, part: "right" },
        ],
  );
}

/** Spine width of a book block; the 4 mm are the two boards. */
export function spineWidthMm(pages: number, leafMm: number): number {
  return Math.round((pages / 2) * leafMm + 4);
}

/** Fold lines from the left trim edge: the spine, on a lay-flat sheet that shows the whole spread. */
export function foldLinesMm(spec: Pick<AlbumSpec, "pageWidthMm" | "binding">, part: SheetPart): number[] {
  return spec.binding === "flat" && part === "spread" ? [spec.pageWidthMm] : [];
}
