// Frame outlines, the cover fit of photos and the editing placeholder; all centred on the current origin.
import type { FrameShape } from "@quilmora/domain";
import type { Box, Ctx, FractionRect, PhotoSource } from "./types";

export const DEG = Math.PI / 180;

/** Moves the origin to the box centre and rotates by the element's degrees. */
export function enter(ctx: Ctx, box: Box, degrees: number): void {
  ctx.translate(box.x + box.w / 2, box.y + box.h / 2);
  if (degrees) ctx.rotate(degrees * DEG);
}

export function shapePath(ctx: Ctx, shape: FrameShape, w: number, h: number): void {
  ctx.beginPath();
  switch (shape) {
    case "circle":
      ctx.ellipse(0, 0, w / 2, h / 2, 0, 0, 2 * Math.PI);
      break;
    case "diamond":
      ctx.moveTo(0, -h / 2);
      ctx.lineTo(w / 2, 0);
      ctx.lineTo(0, h / 2);
      ctx.lineTo(-w / 2, 0);
      ctx.closePath();
      break;
    case "arch": {
      // Flat bottom, a half ellipse over the top 30 %.
      const cy = -h / 2 + 0.3 * h;
      ctx.moveTo(-w / 2, h / 2);
      ctx.lineTo(-w / 2, cy);
      ctx.ellipse(0, cy, w / 2, 0.3 * h, 0, Math.PI, 2 * Math.PI);
      ctx.lineTo(w / 2, h / 2);
      ctx.closePath();
      break;
    }
    case "rect":
      ctx.rect(-w / 2, -h / 2, w, h);
      break;
    default: {
      const unknown: never = shape;
      void unknown;
      ctx.rect(-w / 2, -h / 2, w, h);
    }
  }
}

export interface CoverPlacement {
  /** Quarter turns normalised to 0-3. */
  readonly q: number;
  /** Scale of the unturned image. */
  readonly s: number;
  /** Top-left and size of the drawn (turned) rectangle, relative to the frame centre. */
  readonly x: number;
  readonly y: number;
  readonly w: number;
  readonly h: number;
}

/** Where a cover fit puts an image in a w × h frame, like a CSS cover background with focus point and zoom. */
export function coverPlacement(
  iw: number,
  ih: number,
  w: number,
  h: number,
  focusX: number,
  focusY: number,
  zoom: number,
  quarter = 0,
): CoverPlacement {
  const q = (((Math.round(quarter) % 4) + 4) % 4) as 0 | 1 | 2 | 3;
  const [fw, fh] = q % 2 === 1 ? [ih, iw] : [iw, ih];
  const s = Math.max(w / fw, h / fh) * Math.max(1, zoom);
  const dw = fw * s;
  const dh = fh * s;
  return { q, s, x: -w / 2 + ((w - dw) * focusX) / 100, y: -h / 2 + ((h - dh) * focusY) / 100, w: dw, h: dh };
}

const isPart = (image: PhotoSource) => "image" in image;

export function drawCover(
  ctx: Ctx,
  source: PhotoSource,
  w: number,
  h: number,
  focusX: number,
  focusY: number,
  zoom: number,
  quarter = 0,
): void {
  const iw = source.width;
  const ih = source.height;
  if (!(iw > 0 && ih > 0)) return;
  const fit = coverPlacement(iw, ih, w, h, focusX, focusY, zoom, quarter);
  // A part is drawn where its pixels lie in the whole image's placement.
  const [image, px, py] = isPart(source) ? [source.image, source.x, source.y] : [source, 0, 0];
  const pw = image.width * fit.s;
  const ph = image.height * fit.s;
  if (fit.q === 0) {
    ctx.drawImage(image, fit.x + px * fit.s, fit.y + py * fit.s, pw, ph);
    return;
  }
  ctx.save();
  ctx.translate(fit.x + fit.w / 2, fit.y + fit.h / 2);
  ctx.rotate((fit.q * Math.PI) / 2);
  ctx.drawImage(image, (-iw * fit.s) / 2 + px * fit.s, (-ih * fit.s) / 2 + py * fit.s, pw, ph);
  ctx.restore();
}

const clamp01 = (v: number) => Math.min(1, Math.max(0, v));

/**
 * The part of an image that a cover fit shows in a w × h frame, in fractions of the unturned image; mirroring
 * does not change it, the frame being centred on the origin.
 */
export function coverVisible(
  iw: number,
  ih: number,
  w: number,
  h: number,
  focusX: number,
  focusY: number,
  zoom: number,
  quarter = 0,
): FractionRect {
  const fit = coverPlacement(iw, ih, w, h, focusX, focusY, zoom, quarter);
  // In fractions of the drawn (turned) rectangle.
  const a0 = clamp01((-w / 2 - fit.x) / fit.w);
  const a1 = clamp01((w / 2 - fit.x) / fit.w);
  const b0 = clamp01((-h / 2 - fit.y) / fit.h);
  const b1 = clamp01((h / 2 - fit.y) / fit.h);
  // A quarter turn clockwise takes the image's (u, v) to (1 - v, u) of the turned rectangle.
  switch (fit.q) {
    case 1:
      return { left: b0, right: b1, top: 1 - a1, bottom: 1 - a0 };
    case 2:
      return { left: 1 - a1, right: 1 - a0, top: 1 - b1, bottom: 1 - b0 };
    case 3:
      return { left: 1 - b1, right: 1 - b0, top: a0, bottom: a1 };
    default:
      return { left: a0, right: a1, top: b0, bottom: b1 };
  }
}

/** Fills the current outline grey and draws a small picture icon in it (editing only). */
export function drawPlaceholder(ctx: Ctx, w: number, h: number): void {
  ctx.fillStyle = "#E9E9EC";
  ctx.fill();
  const s = Math.min(w, h) * 0.18;
  if (s < 6) return;
  ctx.strokeStyle = "#A0A0A8";
  ctx.lineWidth = Math.max(1, s / 14);
  ctx.beginPath();
  ctx.rect(-s / 2, -0.38 * s, s, 0.76 * s);
  ctx.moveTo(-0.5 * s, 0.3 * s);
  ctx.lineTo(-0.12 * s, -0.05 * s);
  ctx.lineTo(0.12 * s, 0.18 * s);
  ctx.lineTo(0.28 * s, 0.04 * s);
  ctx.lineTo(0.5 * s, 0.3 * s);
  ctx.stroke();
}
