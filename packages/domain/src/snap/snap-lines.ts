import type { AlbumSpec } from "../album/album-types";
import type { CoverSnapGeometry, SnapLine, SnapPageLines } from "./snap-types";

/** How close, in screen pixels, an edge must come to a line to snap onto it. */
export const SNAP_DISTANCE_PX = 8;

/** Positions closer than this (percent of the spread) are the same position. */
export const SNAP_EPS = 0.001;

/** The screen threshold in percent of the spread as it is shown now; a stage of 0 px counts as 1 px. */
export function snapTolerance(
  stageWidthPx: number,
  stageHeightPx: number,
  px = SNAP_DISTANCE_PX,
): { x: number; y: number } {
  return { x: (px / Math.max(1, stageWidthPx)) * 100, y: (px / Math.max(1, stageHeightPx)) * 100 };
}

/** Page edges, fold, page centres and, when they fit, the safe margins of a two-page spread. */
export function spreadSnapLines(spec: Pick<AlbumSpec, "pageWidthMm" | "pageHeightMm" | "safeMm">): SnapPageLines {
  const sx = (spec.safeMm / (2 * spec.pageWidthMm)) * 100;
  const sy = (spec.safeMm / spec.pageHeightMm) * 100;
  const x: SnapLine[] = [
    { pos: 0, kind: "page" },
    { pos: 100, kind: "page" },
    { pos: 50, kind: "fold" },
    { pos: 25, kind: "center" },
    { pos: 75, kind: "center" },
  ];
  if (sx > 0 && sx < 25) {
    for (const pos of [sx, 50 - sx, 50 + sx, 100 - sx]) x.push({ pos, kind: "safe" });
  }
  const y: SnapLine[] = [
    { pos: 0, kind: "page" },
    { pos: 100, kind: "page" },
    { pos: 50, kind: "center" },
  ];
  if (sy > 0 && sy < 50) y.push({ pos: sy, kind: "safe" }, { pos: 100 - sy, kind: "safe" });
  return { x, y };
}

/** Drops every line within SNAP_EPS of an earlier one: a cover without turn-in has its folds on the sheet edges. */
function distinct(lines: readonly SnapLine[]): SnapLine[] {
  const kept: SnapLine[] = [];
  for (const line of lines) {
    if (!kept.some((earlier) => Math.abs(earlier.pos - line.pos) <= SNAP_EPS)) kept.push(line);
  }
  return kept;
}

/** The lines of the cover sheet, used in place of the spread's while the cover is edited. */
export function coverSnapLines(geometry: CoverSnapGeometry, safeMm: number): SnapPageLines {
  const sx = (safeMm / geometry.widthMm) * 100;
  const sy = (safeMm / geometry.heightMm) * 100;
  const { back, front } = geometry;
  const x: SnapLine[] = [
    { pos: 0, kind: "page" },
    { pos: 100, kind: "page" },
    { pos: geometry.x.foldLeft, kind: "page" },
    { pos: geometry.x.foldRight, kind: "page" },
    { pos: geometry.x.spineStart, kind: "fold" },
    { pos: geometry.x.spineEnd, kind: "fold" },
    { pos: (geometry.x.spineStart + geometry.x.spineEnd) / 2, kind: "center" },
    { pos: back.x + back.w / 2, kind: "center" },
    { pos: front.x + front.w / 2, kind: "center" },
  ];
  for (const r of [back, front]) {
    if (sx > 0 && 2 * sx < r.w) x.push({ pos: r.x + sx, kind: "safe" }, { pos: r.x + r.w - sx, kind: "safe" });
  }
  const y: SnapLine[] = [
    { pos: 0, kind: "page" },
    { pos: 100, kind: "page" },
    { pos: geometry.y.foldTop, kind: "page" },
    { pos: geometry.y.foldBottom, kind: "page" },
    { pos: back.y + back.h / 2, kind: "center" },
  ];
  if (sy > 0 && 2 * sy < back.h)
    y.push({ pos: back.y + sy, kind: "safe" }, { pos: back.y + back.h - sy, kind: "safe" });
  return { x: distinct(x), y: distinct(y) };
}
