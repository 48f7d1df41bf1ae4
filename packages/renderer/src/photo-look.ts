// Photo adjustments: one filter string where canvas filters exist, else a capped pixel pass with the same
// arithmetic as the CSS filter functions.
import { ctx2d, makeCanvas, settingsOf, supportsFilter } from "./canvas";
import { drawCover } from "./shapes";
import type { AnyCanvas, Ctx, PhotoSource } from "./types";

export interface ColorLook {
  readonly grayscale: boolean;
  /** 1 = unchanged. */
  readonly brightness: number;
  readonly contrast: number;
  readonly saturation: number;
  /** -1 cool to 1 warm. */
  readonly warmth: number;
}

export interface Look {
  readonly blurPx: number;
  readonly grayscale: boolean;
  readonly brightness: number;
  readonly contrast?: number;
  readonly saturation?: number;
  readonly warmth?: number;
}

export interface Tint {
  readonly r: number;
  readonly g: number;
  readonly b: number;
  readonly alpha: number;
}

const WARM = [255, 140, 40] as const;
const COOL = [40, 120, 255] as const;
export const WARMTH_MAX_ALPHA = 0.3;
/** Longest side of a pixel-fallback pass, whatever the print size. */
export const PIXEL_PASS_LIMIT = 4096;

export function colorLookOf(look: Look): ColorLook {
  return {
    grayscale: look.grayscale,
    brightness: look.brightness,
    contrast: look.contrast ?? 1,
    saturation: look.saturation ?? 1,
    warmth: look.warmth ?? 0,
  };
}

export function warmthTint(warmth: number): Tint | null {
  if (!Number.isFinite(warmth) || warmth === 0) return null;
  const k = Math.min(1, Math.max(-1, warmth));
  const [r, g, b] = k > 0 ? WARM : COOL;
  return { r, g, b, alpha: Math.abs(k) * WARMTH_MAX_ALPHA };
}

export function hasColorLook(look: ColorLook): boolean {
  return (
    look.grayscale ||
    look.brightness !== 1 ||
    look.contrast !== 1 ||
    look.saturation !== 1 ||
    warmthTint(look.warmth) !== null
  );
}

export function isPlainLook(look: Look): boolean {
  return !(look.blurPx > 0) && !hasColorLook(colorLookOf(look));
}

/** The canvas filter text in CSS order; warmth is an overlay, not a filter. */
export function filterString(look: Look): string {
  const color = colorLookOf(look);
  const items: string[] = [];
  if (look.blurPx > 0) items.push(`blur(${look.blurPx}px)`);
  if (color.grayscale) items.push("grayscale(1)");
  if (color.brightness !== 1) items.push(`brightness(${color.brightness})`);
  if (color.contrast !== 1) items.push(`contrast(${color.contrast})`);
  if (color.saturation !== 1) items.push(`saturate(${color.saturation})`);
  return items.join(" ");
}

const clamp255 = (v: number) => (v < 0 ? 0 : v > 255 ? 255 : v);

/** The filter chain on RGBA bytes, in place; alpha is left as it is. */
export function adjustPixels(data: Uint8ClampedArray | Uint8Array, look: ColorLook): void {
  const { grayscale, brightness: br, contrast: c, saturation: s } = look;
  const tint = warmthTint(look.warmth);
  const offset = 127.5 * (1 - c);
  const m = [
    0.213 + 0.787 * s,
    0.715 - 0.715 * s,
    0.072 - 0.072 * s,
    0.213 - 0.213 * s,
    0.715 + 0.285 * s,
    0.072 - 0.072 * s,
    0.213 - 0.213 * s,
    0.715 - 0.715 * s,
    0.072 + 0.928 * s,
  ] as const;
  for (let p = 0; p + 3 < data.length; p += 4) {
    let r = data[p]!;
    let g = data[p + 1]!;
    let b = data[p + 2]!;
    if (grayscale) r = g = b = clamp255(0.2126 * r + 0.7152 * g + 0.0722 * b);
    if (br !== 1) {
      r = clamp255(r * br);
      g = clamp255(g * br);
      b = clamp255(b * br);
    }
    if (c !== 1) {
      r = clamp255(r * c + offset);
      g = clamp255(g * c + offset);
      b = clamp255(b * c + offset);
    }
    if (s !== 1) {
      const [nr, ng, nb] = [
        m[0] * r + m[1] * g + m[2] * b,
        m[3] * r + m[4] * g + m[5] * b,
        m[6] * r + m[7] * g + m[8] * b,
      ];
      r = clamp255(nr);
      g = clamp255(ng);
      b = clamp255(nb);
    }
    if (tint) {
      r = clamp255(r + (tint.r - r) * tint.alpha);
      g = clamp255(g + (tint.g - g) * tint.alpha);
      b = clamp255(b + (tint.b - b) * tint.alpha);
    }
    data[p] = r;
    data[p + 1] = g;
    data[p + 2] = b;
  }
}

/** Plain alpha blending over what is already drawn, so only the photo (or lettering) is tinted. */
function drawWarmth(ctx: Ctx, tint: Tint, w: number, h: number): void {
  ctx.save();
  ctx.globalCompositeOperation = "source-atop";
  ctx.fillStyle = `rgba(${tint.r},${tint.g},${tint.b},${tint.alpha})`;
  ctx.fillRect(-w / 2, -h / 2, w, h);
  ctx.restore();
}

type CoverArgs = readonly [image: PhotoSource, w: number, h: number, fx: number, fy: number, zoom: number, q: number];

/** The cover fit drawn small and stretched back: a cheap blur without canvas filters. */
function blurredCover(ctx: Ctx, args: CoverArgs, blurPx: number): AnyCanvas {
  const [, w, h] = args;
  const kb = Math.max(2, Math.round(blurPx / 1.5));
  const small = makeCanvas(Math.max(1, w / kb), Math.max(1, h / kb));
  const sctx = ctx2d(small, settingsOf(ctx));
  sctx.translate(small.width / 2, small.height / 2);
  sctx.scale(small.width / w, small.height / h);
  drawCover(sctx, ...args);
  return small;
}

export function drawCoverWithLook(
  ctx: Ctx,
  image: PhotoSource,
  w: number,
  h: number,
  focusX: number,
  focusY: number,
  zoom: number,
  quarter: number,
  look: Look,
): void {
  const args: CoverArgs = [image, w, h, focusX, focusY, zoom, quarter];
  if (isPlainLook(look)) {
    drawCover(ctx, ...args);
    return;
  }
  const color = colorLookOf(look);
  if (supportsFilter()) {
    const filter = filterString(look);
    if (filter) ctx.filter = filter;
    drawCover(ctx, ...args);
    if (filter) ctx.filter = "none";
    const tint = warmthTint(color.warmth);
    if (tint) drawWarmth(ctx, tint, w, h);
    return;
  }

  const blurred = look.blurPx > 0 ? blurredCover(ctx, args, look.blurPx) : null;
  ctx.save();
  ctx.imageSmoothingEnabled = true;
  ctx.imageSmoothingQuality = "high";
  if (!hasColorLook(color)) {
    ctx.drawImage(blurred!, -w / 2, -h / 2, w, h);
    ctx.restore();
    return;
  }
  const m = ctx.getTransform();
  const scale = Math.hypot(m.a, m.b) || 1;
  const k = Math.min(1, PIXEL_PASS_LIMIT / Math.max(1, w * scale, h * scale));
  const pass = makeCanvas(w * scale * k, h * scale * k);
  const pctx = ctx2d(pass, { ...settingsOf(ctx), willReadFrequently: true });
  if (blurred) {
    pctx.imageSmoothingQuality = "high";
    pctx.drawImage(blurred, 0, 0, pass.width, pass.height);
  } else {
    pctx.translate(pass.width / 2, pass.height / 2);
    pctx.scale(pass.width / w, pass.height / h);
    drawCover(pctx, ...args);
  }
  const pixels = pctx.getImageData(0, 0, pass.width, pass.height);
  adjustPixels(pixels.data, color);
  pctx.putImageData(pixels, 0, 0);
  ctx.drawImage(pass, -w / 2, -h / 2, w, h);
  ctx.restore();
}
