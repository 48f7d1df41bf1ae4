import { isIntegerIn } from "./numbers";
import { PDF_IMAGE_SIZE_MESSAGE } from "./pdf-writer";

/** 8-bit RGB rows with PNG filter type 1 (Sub) for FlateDecode images with the PNG predictor. */
export function pngSubFilter(rgb: Uint8Array, width: number, rows: number): Uint8Array {
  if (!isIntegerIn(width, 1, 0xffffffff) || !isIntegerIn(rows, 1, 0xffffffff) || rgb.length !== width * rows * 3) {
    throw new Error(PDF_IMAGE_SIZE_MESSAGE);
  }
  const stride = width * 3;
  const out = new Uint8Array(rows * (stride + 1));
  for (let y = 0; y < rows; y++) {
    const src = y * stride;
    const dst = y * (stride + 1);
    out[dst] = 1;
    for (let i = 0; i < stride; i++) {
      out[dst + 1 + i] = i < 3 ? rgb[src + i]! : (rgb[src + i]! - rgb[src + i - 3]!) & 0xff;
    }
  }
  return out;
}
