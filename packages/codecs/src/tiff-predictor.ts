// TIFF predictor 2 (horizontal differencing) on RGB rows, and 16-bit samples as little-endian bytes. The
// predictor works on sample values, before any byte-order change.

export function tiffPredict8(rgb: Uint8Array, width: number, rows: number): void {
  const stride = width * 3;
  for (let y = 0; y < rows; y++) {
    const start = y * stride;
    for (let i = start + stride - 1; i >= start + 3; i--) rgb[i] = (rgb[i]! - rgb[i - 3]!) & 0xff;
  }
}

export function tiffPredict16(rgb: Uint16Array, width: number, rows: number): void {
  const stride = width * 3;
  for (let y = 0; y < rows; y++) {
    const start = y * stride;
    for (let i = start + stride - 1; i >= start + 3; i--) rgb[i] = (rgb[i]! - rgb[i - 3]!) & 0xffff;
  }
}

export function u16ToLe(samples: Uint16Array): Uint8Array {
  const out = new Uint8Array(samples.length * 2);
  for (let i = 0, o = 0; i < samples.length; i++, o += 2) {
    const v = samples[i]!;
    out[o] = v & 0xff;
    out[o + 1] = v >> 8;
  }
  return out;
}
