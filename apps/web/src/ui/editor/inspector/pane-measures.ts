import type { AlbumSpec, Pane } from "@quilmora/domain";

/** Real width of a pane: a "full" pane spans both pages. */
export function paneWidthMm(spec: Pick<AlbumSpec, "pageWidthMm">, pane: Pick<Pane, "side">): number {
  return pane.side === "full" ? 2 * spec.pageWidthMm : spec.pageWidthMm;
}

/** Percent of a pane side shown in centimetres. */
export const percentToCm = (percent: number, sideMm: number): number => ((percent / 100) * sideMm) / 10;

/** Centimetres typed into a field as percent of the pane side. */
export const cmToPercent = (cm: number, sideMm: number): number => ((cm * 10) / sideMm) * 100;
