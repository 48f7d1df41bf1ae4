// Strip encoding as the page's encode workers and the shell's band strips do it: the band is cut into strips of
// rowsPerStrip rows; with LZW each strip gets the predictor on its samples, then (16 bits) little-endian bytes,
// then LZW. The input is not changed.
import { lzwEncode } from "../lzw";
import { tiffPredict16, tiffPredict8, u16ToLe } from "../tiff-predictor";

export function encodeTiffStrips(
  samples: Uint8Array | Uint16Array,
  width: number,
  rows: number,
  rowsPerStrip: number,
  lzw: boolean,
): Uint8Array[] {
  const strips: Uint8Array[] = [];
  const perStrip = width * rowsPerStrip * 3;
  const total = width * rows * 3;
  for (let start = 0; start < total; start += perStrip) {
    const end = Math.min(total, start + perStrip);
    const stripRows = (end - start) / (width * 3);
    if (samples instanceof Uint16Array) {
      const strip = samples.slice(start, end);
      if (lzw) tiffPredict16(strip, width, stripRows);
      strips.push(lzw ? lzwEncode(u16ToLe(strip)) : u16ToLe(strip));
    } else {
      const strip = samples.slice(start, end);
      if (lzw) tiffPredict8(strip, width, stripRows);
      strips.push(lzw ? lzwEncode(strip) : strip);
    }
  }
  return strips;
}
