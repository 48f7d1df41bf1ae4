/** A print sheet as its encoders see it: rendered band by band on demand, closed when the sheet is done. */
import type { Ctx } from "@quilmora/renderer";

export interface BandSource {
  readonly width: number;
  readonly height: number;
  rowsPerBand(step: number): number;
  /** Draws rows [y, y + rows) and returns the context holding them from its row 0. */
  render(y: number, rows: number, maxRows: number): Ctx;
  close(): void;
}

export function isBandSource(raster: unknown): raster is BandSource {
  if (typeof raster !== "object" || raster === null) return false;
  const source = raster as Partial<Record<keyof BandSource, unknown>>;
  return (
    typeof source.width === "number" &&
    typeof source.height === "number" &&
    typeof source.rowsPerBand === "function" &&
    typeof source.render === "function" &&
    typeof source.close === "function"
  );
}
