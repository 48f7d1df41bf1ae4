import { REVIEW_JPEG_QUALITY, type Raster } from "@quilmora/application";
import { canvasSpace, ctx2d, type AnyCanvas } from "@quilmora/renderer";
import { canvasToJpeg } from "../export/jpeg-blob-pool";

/** A rendered spread as a review JPEG file, encoded off the interface thread in the canvas's colour space. */
export async function reviewImageBlob(raster: Raster): Promise<Blob> {
  const canvas = raster as AnyCanvas;
  const blob = await canvasToJpeg(canvas, REVIEW_JPEG_QUALITY, canvasSpace(ctx2d(canvas)));
  return blob.type === "image/jpeg" ? blob : new Blob([blob], { type: "image/jpeg" });
}
