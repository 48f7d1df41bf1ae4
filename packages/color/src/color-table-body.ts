// The colour-table body the page sends to the shell with an export's "color" command: the matrix, the decode
// table of the band's input kind and the encode table, little-endian, each section aligned to its element size.
import { ENC_TABLE_LENGTH, type RgbExtractorTables } from "./extractor-tables";

export type BandInputKind = "u8" | "f16";

const MATRIX_BYTES = 72;

export function colorTableBodyLength(input: BandInputKind, bits: 8 | 16): number {
  return MATRIX_BYTES + decodeBytes(input) + ENC_TABLE_LENGTH * (bits / 8);
}

export function colorTableBody(tables: RgbExtractorTables, input: BandInputKind): Uint8Array {
  const body = new Uint8Array(colorTableBodyLength(input, tables.bits));
  const view = new DataView(body.buffer);
  tables.matrix.forEach((v, i) => view.setFloat64(i * 8, v, true));
  let offset = MATRIX_BYTES;
  if (input === "u8") {
    for (const v of tables.dec8) {
      view.setFloat64(offset, v, true);
      offset += 8;
    }
  } else {
    for (const v of tables.decHalf()) {
      view.setFloat32(offset, v, true);
      offset += 4;
    }
  }
  if (tables.bits === 16) {
    for (const v of tables.enc) {
      view.setUint16(offset, v, true);
      offset += 2;
    }
  } else {
    body.set(tables.enc, offset);
  }
  return body;
}

function decodeBytes(input: BandInputKind): number {
  return input === "u8" ? 256 * 8 : 65536 * 4;
}
