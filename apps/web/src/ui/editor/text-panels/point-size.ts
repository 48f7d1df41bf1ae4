import { TEXT_SIZE_LIMITS } from "@quilmora/domain";

const PT_PER_MM = 72 / 25.4;

/** Points of a font size stored in percent of the pane width. */
export function pointsOf(size: number, paneWidthMm: number): number {
  return (size / 100) * paneWidthMm * PT_PER_MM;
}

/** The smallest typed point value that is stored; the field's own minimum is higher. */
export const POINT_ACCEPT_FROM = 2;

/**
 * The stored size of a typed point value, or null when it is not taken. The result stays within the sizes the
 * album accepts: a size beyond them would make every later save fail.
 */
export function sizeFromPoints(points: number, paneWidthMm: number): number | null {
  if (!Number.isFinite(points) || points < POINT_ACCEPT_FROM || !(paneWidthMm > 0)) return null;
  const size = Math.round((points / PT_PER_MM / paneWidthMm) * 100 * 1000) / 1000;
  return Math.min(TEXT_SIZE_LIMITS.max, Math.max(TEXT_SIZE_LIMITS.min, size));
}
