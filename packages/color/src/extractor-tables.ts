// The tables that turn rendered canvas pixels into output samples. They are computed here and nowhere else:
// the shell receives these very values (see color-table-body.ts) so that its print files equal the page's.
import { halfTable } from "./half-float";
import { SPACES, conversionMatrix, type RgbSpaceId } from "./spaces";
import { decode, encode } from "./transfer";

export type OutputBits = 8 | 16;

export interface RgbExtractorTables {
  readonly from: RgbSpaceId;
  readonly to: RgbSpaceId;
  readonly bits: OutputBits;
  /** Source and target are the same space: values are only re-scaled, never converted. */
  readonly same: boolean;
  /** `conversionMatrix(from, to)`, row by row; computed even when `same`, and then ignored. */
  readonly matrix: Float64Array;
  /** Linear value of each 8-bit code. */
  readonly dec8: Float64Array;
  /** Linear value of each half-float bit pattern, single precision; built on first call. */
  readonly decHalf: () => Float32Array;
  /** Output sample indexed by the square root of a linear value: 65,537 entries. */
  readonly enc: Uint8Array | Uint16Array;
}

export const ENC_TABLE_LENGTH = 65537;

export function rgbExtractorTables(from: RgbSpaceId, to: RgbSpaceId, bits: OutputBits): RgbExtractorTables {
  const same = from === to;
  const sourceTransfer = SPACES[from].transfer;
  const targetTransfer = SPACES[to].transfer;
  const maxOut = bits === 16 ? 65535 : 255;

  const matrix = new Float64Array(conversionMatrix(from, to).flat());

  const dec8 = new Float64Array(256);
  for (let i = 0; i < 256; i++) dec8[i] = same ? i / 255 : decode(sourceTransfer, i / 255);

  // Indexed by √linear, so the table is very fine in the shadows; its error stays under one 16-bit step
  // nearly everywhere.
  const enc = bits === 16 ? new Uint16Array(ENC_TABLE_LENGTH) : new Uint8Array(ENC_TABLE_LENGTH);
  for (let i = 0; i < ENC_TABLE_LENGTH; i++) {
    const s = i / 65536;
    enc[i] = Math.round(encode(targetTransfer, s * s) * maxOut);
  }

  let decHalfTable: Float32Array | undefined;
  const decHalf = (): Float32Array => {
    if (decHalfTable === undefined) {
      const half = halfTable();
      if (same) {
        decHalfTable = half;
      } else {
        const table = new Float32Array(65536);
        for (let h = 0; h < 65536; h++) table[h] = decode(sourceTransfer, half[h]!);
        decHalfTable = table;
      }
    }
    return decHalfTable;
  };

  return { from, to, bits, same, matrix, dec8, decHalf, enc };
}
