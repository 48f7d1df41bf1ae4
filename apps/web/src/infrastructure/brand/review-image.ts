import type { Raster } from "@quilmora/application";
import { canvasSpace, ctx2d, type AnyCanvas } from "@quilmora/renderer";
import { canvasToJpeg } from "../export/jpeg-blob-pool";

function dataUrl(blob: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(reader.result as string);
    reader.onerror = () => reject(reader.error ?? new Error("FileReader"));
    reader.readAsDataURL(blob);
  });
}

/**
 * A small rendered spread (review file, partner proofs) as a JPEG data URL, encoded in the small-JPEG worker in the
 * canvas's own colour space.
 */
export async function reviewImageUrl(raster: Raster, quality: number): Promise<string> {
  const canvas = raster as AnyCanvas;
  const space = canvasSpace(ctx2d(canvas));
  const blob = await canvasToJpeg(canvas, quality, space);
  return dataUrl(blob.type === "image/jpeg" ? blob : new Blob([blob], { type: "image/jpeg" }));
}
