/** A small image to JPEG with the browser's encoder: in the JPEG worker, or on the main thread without one. */
import type { CanvasColorSpace } from "@quilmora/renderer";
import { z } from "zod";

export interface JpegBlobTask {
  readonly bitmap: ImageBitmap;
  readonly quality: number;
  /** The colour space of the canvas the pixels came from. */
  readonly space: CanvasColorSpace;
}

export const NO_JPEG_CANVAS_MESSAGE = "Không tạo được canvas để nén ảnh";

export const jpegBlobTaskSchema: z.ZodType<JpegBlobTask> = z.object({
  bitmap: z.custom<ImageBitmap>((value) => typeof ImageBitmap !== "undefined" && value instanceof ImageBitmap),
  quality: z.number().gt(0).lte(1),
  space: z.enum(["srgb", "display-p3"]),
});

/** Drawn on a canvas of the pixels' own colour space, so no value changes before encoding. */
export async function encodeBitmapJpeg(task: JpegBlobTask): Promise<Blob> {
  const canvas = new OffscreenCanvas(task.bitmap.width, task.bitmap.height);
  const ctx = canvas.getContext("2d", { colorSpace: task.space });
  if (!ctx) throw new Error(NO_JPEG_CANVAS_MESSAGE);
  ctx.drawImage(task.bitmap, 0, 0);
  return canvas.convertToBlob({ type: "image/jpeg", quality: task.quality });
}
