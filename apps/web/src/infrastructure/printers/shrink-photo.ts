import { fitLongSide, PRINTER_PHOTO_MAX_SIDE } from "@quilmora/domain";

const JPEG_QUALITY = 0.82;
/** Bytes per `String.fromCharCode` call: more would overflow the argument list. */
const BASE64_PIECE = 32_768;

export interface ShrinkCanvas {
  getContext(kind: "2d"): Pick<OffscreenCanvasRenderingContext2D, "fillStyle" | "fillRect" | "drawImage"> | null;
  convertToBlob(options: ImageEncodeOptions): Promise<Blob>;
}

export interface ShrinkPlatform {
  decode(file: Blob): Promise<ImageBitmap>;
  canvas(width: number, height: number): ShrinkCanvas;
}

const browser: ShrinkPlatform = {
  decode: (file) => createImageBitmap(file, { imageOrientation: "from-image" }),
  canvas: (width, height) => new OffscreenCanvas(width, height),
};

export function bytesToBase64(bytes: Uint8Array): string {
  let binary = "";
  for (let at = 0; at < bytes.length; at += BASE64_PIECE) {
    binary += String.fromCharCode(...bytes.subarray(at, at + BASE64_PIECE));
  }
  return btoa(binary);
}

/**
 * The photo as a JPEG no longer than `maxSide` on its long side (never enlarged), on white so that transparent
 * pixels do not turn black, given as base64. Fails when the file cannot be decoded or the canvas cannot encode.
 */
export async function shrinkPhoto(
  file: Blob,
  maxSide: number = PRINTER_PHOTO_MAX_SIDE,
  platform: ShrinkPlatform = browser,
): Promise<string> {
  const bitmap = await platform.decode(file);
  try {
    const { width, height } = fitLongSide(bitmap.width, bitmap.height, maxSide);
    const canvas = platform.canvas(width, height);
    const context = canvas.getContext("2d");
    if (!context) throw new Error("canvas 2d");
    context.fillStyle = "#ffffff";
    context.fillRect(0, 0, width, height);
    context.drawImage(bitmap, 0, 0, width, height);
    const jpeg = await canvas.convertToBlob({ type: "image/jpeg", quality: JPEG_QUALITY });
    return bytesToBase64(new Uint8Array(await jpeg.arrayBuffer()));
  } finally {
    bitmap.close();
  }
}
