// The print resolution of a JPEG, written into its JFIF segment; the entropy data is never touched.
import { isIntegerIn } from "./numbers";

export const NOT_JPEG_MESSAGE = "Không phải file JPEG";
export const JPEG_DPI_MESSAGE = "Độ phân giải JPEG không hợp lệ";

/**
 * A copy of the file with the resolution set. The JFIF fields hold 1 to 65535 dots per inch: a resolution that
 * does not round into that range is refused rather than written as another one.
 */
export function setJpegDpi(jpeg: Uint8Array, dpi: number): Uint8Array {
  if (jpeg.length < 2 || jpeg[0] !== 0xff || jpeg[1] !== 0xd8) throw new Error(NOT_JPEG_MESSAGE);
  const d = Math.round(dpi);
  if (!isIntegerIn(d, 1, 65535)) throw new Error(JPEG_DPI_MESSAGE);
  const hi = d >> 8;
  const lo = d & 0xff;
  if (hasJfif(jpeg)) {
    const copy = jpeg.slice();
    copy.set([1, hi, lo, hi, lo], 13);
    return copy;
  }
  const app0 = [0xff, 0xe0, 0x00, 0x10, 0x4a, 0x46, 0x49, 0x46, 0x00, 1, 1, 1, hi, lo, hi, lo, 0, 0];
  const out = new Uint8Array(jpeg.length + app0.length);
  out.set(jpeg.subarray(0, 2));
  out.set(app0, 2);
  out.set(jpeg.subarray(2), 2 + app0.length);
  return out;
}

function hasJfif(jpeg: Uint8Array): boolean {
  const jfif = [0x4a, 0x46, 0x49, 0x46, 0x00];
  return jpeg.length >= 18 && jpeg[2] === 0xff && jpeg[3] === 0xe0 && jfif.every((b, i) => jpeg[6 + i] === b);
}
