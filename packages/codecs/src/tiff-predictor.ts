// TIFF predictor 2 (horizontal differencing) on RGB rows, and 16-bit samples as little-endian bytes. The
// predictor works on sample values, before any byte-order change.
//
// Each row is differenced from its end towards its start, so every sample still holds its own value when the
// sample three places after it is computed. The bulk goes four bytes (two 16-bit samples) at a time: the lanes of
// a 32-bit word are subtracted without borrows between them, by setting each minuend lane's top bit and clearing
// the subtrahend's, then putting the right top bits back.

import { isIntegerIn } from "./numbers";
import { TIFF_SIZE_MESSAGE } from "./tiff-writer";

const LITTLE_ENDIAN = new Uint8Array(Uint16Array.of(1).buffer)[0] === 1;

/** Refuses rows whose samples are not exactly `rows` rows of `width` RGB pixels. */
function checkRows(samples: number, width: number, rows: number): void {
  if (!isIntegerIn(width, 1, 0xffffffff) || !isIntegerIn(rows, 1, 0xffffffff) || samples !== width * rows * 3) {
    throw new Error(TIFF_SIZE_MESSAGE);
  }
}

export function tiffPredict8(rgb: Uint8Array, width: number, rows: number): void {
  checkRows(rgb.length, width, rows);
  const stride = width * 3;
  const view = new DataView(rgb.buffer, rgb.byteOffset, rgb.byteLength);
  for (let y = 0; y < rows; y++) {
    const start = y * stride;
    let i = start + stride - 4;
    for (; i >= start + 3; i -= 4) {
      const a = view.getInt32(i, true);
      const b = view.getInt32(i - 3, true);
      view.setInt32(i, ((a | 0x80808080) - (b & 0x7f7f7f7f)) ^ ((a ^ ~b) & 0x80808080), true);
    }
    for (i += 3; i >= start + 3; i--) rgb[i] = rgb[i]! - rgb[i - 3]!;
  }
}

export function tiffPredict16(rgb: Uint16Array, width: number, rows: number): void {
  checkRows(rgb.length, width, rows);
  const stride = width * 3;
  const view = new DataView(rgb.buffer, rgb.byteOffset, rgb.byteLength);
  for (let y = 0; y < rows; y++) {
    const start = y * stride;
    let i = start + stride - 2;
    for (; i >= start + 3; i -= 2) {
      // The samples are in the platform's byte order, so the word is read in it too: lane by lane they are the
      // samples themselves.
      const a = view.getInt32(i * 2, LITTLE_ENDIAN);
      const b = view.getInt32((i - 3) * 2, LITTLE_ENDIAN);
      view.setInt32(i * 2, ((a | 0x80008000) - (b & 0x7fff7fff)) ^ ((a ^ ~b) & 0x80008000), LITTLE_ENDIAN);
    }
    for (i += 1; i >= start + 3; i--) rgb[i] = rgb[i]! - rgb[i - 3]!;
  }
}

export function u16ToLe(samples: Uint16Array): Uint8Array {
  if (LITTLE_ENDIAN) return new Uint8Array(samples.buffer, samples.byteOffset, samples.byteLength).slice();
  const out = new Uint8Array(samples.length * 2);
  for (let i = 0, o = 0; i < samples.length; i++, o += 2) {
    const v = samples[i]!;
    out[o] = v & 0xff;
    out[o + 1] = v >> 8;
  }
  return out;
}
