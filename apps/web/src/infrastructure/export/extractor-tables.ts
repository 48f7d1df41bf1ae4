import { rgbExtractorTables, type RgbExtractorTables, type RgbSpaceId } from "@quilmora/color";
import type { OutputColorSpace } from "@quilmora/domain";

// A set of tables takes a few milliseconds to build and every sheet needs one: kept for the page's life.
const tableCache = new Map<string, RgbExtractorTables>();

/** The colour conversion tables from a canvas's space to an output space at 8 or 16 bits, built once each. */
export function extractorTables(from: RgbSpaceId, to: OutputColorSpace, bits: 8 | 16): RgbExtractorTables {
  const key = `${from}|${to}|${bits}`;
  let tables = tableCache.get(key);
  if (!tables) {
    tables = rgbExtractorTables(from, to, bits);
    tableCache.set(key, tables);
  }
  return tables;
}
