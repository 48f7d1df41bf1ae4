// The quick look of a decoded image: hash, sharpness and palette from at most 256 pixels a side.
import { ANALYSIS_VERSION, dHash, extractPalette, focusScore, grayFromRgba } from "@quilmora/domain";
import type { PhotoAnalysis } from "@quilmora/domain";

const LOOK_SIDE = 256;
const PALETTE_COLORS = 5;
const PALETTE_STEP = 2;

export interface Sized {
  readonly width: number;
  readonly height: number;
}

/** Null where the platform has no off-screen 2D canvas or the image has no size. */
export function lookAt(image: CanvasImageSource & Sized): PhotoAnalysis | null {
  if (typeof OffscreenCanvas === "undefined" || !(image.width > 0) || !(image.height > 0)) return null;
  const s = Math.min(1, LOOK_SIDE / Math.max(image.width, image.height));
  const w = Math.max(3, Math.round(image.width * s));
  const h = Math.max(3, Math.round(image.height * s));
  const ctx = new OffscreenCanvas(w, h).getContext("2d", { willReadFrequently: true });
  if (!ctx) return null;
  ctx.imageSmoothingEnabled = true;
  ctx.imageSmoothingQuality = "high";
  ctx.drawImage(image, 0, 0, w, h);
  const { data } = ctx.getImageData(0, 0, w, h);
  const gray = grayFromRgba(data);
  return {
    v: ANALYSIS_VERSION,
    hash: dHash(gray, w, h),
    sharp: focusScore(gray, w, h),
    palette: extractPalette(data, w, h, PALETTE_COLORS, PALETTE_STEP),
  };
}
