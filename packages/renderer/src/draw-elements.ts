// Photo frames, boxes, library ornaments, lettering art and QR codes. Every routine saves the context, applies
// the element's opacity and rotation about its box centre, draws and restores.
import {
  TYPO_ORIGINAL_COLOR,
  type BoxElement,
  type DecorElement,
  type PhotoElement,
  type QrElement,
  type TypoElement,
  type TypoMetal,
} from "@quilmora/domain";
import { ctx2d, makeCanvas } from "./canvas";
import { drawCoverWithLook, type Look } from "./photo-look";
import { PixelLru } from "./pixel-lru";
import { clearShadow, scrimStyle } from "./scrim";
import { drawPlaceholder, enter, shapePath } from "./shapes";
import type { AnyCanvas, Box, Ctx, RenderResources } from "./types";

export const METAL_STOPS: Readonly<Record<TypoMetal, readonly string[]>> = Object.freeze({
  gold: ["#8A6A2F", "#E9D08A", "#B8913F", "#F5E3A3", "#9C7A35"],
  silver: ["#77777B", "#F2F2F4", "#A2A2A6", "#E8E8EA", "#86868A"],
  rose: ["#9C5F52", "#F3C9B8", "#C48A78", "#F6D8CC", "#A86B5D"],
});

/** About 256 MB of lettering canvases. */
export const TYPO_CACHE_PIXELS = 64_000_000;

function begin(ctx: Ctx, box: Box, rotation: number, opacity: number): void {
  ctx.save();
  ctx.globalAlpha *= opacity;
  enter(ctx, box, rotation);
}

function frameShadow(ctx: Ctx, paneW: number): void {
  ctx.shadowColor = "rgba(0,0,0,0.42)";
  ctx.shadowBlur = paneW * 0.024;
  ctx.shadowOffsetX = 0;
  ctx.shadowOffsetY = paneW * 0.007;
}

export function photoLook(el: PhotoElement, paneW: number): Look {
  return {
    blurPx: (el.blur / 100) * paneW,
    grayscale: el.grayscale,
    brightness: el.brightness,
    ...(el.contrast !== undefined ? { contrast: el.contrast } : {}),
    ...(el.saturation !== undefined ? { saturation: el.saturation } : {}),
    ...(el.warmth !== undefined ? { warmth: el.warmth } : {}),
  };
}

/** How a photo element's picture covers its frame: the focus as drawn (mirrored with the photo), zoom and turns. */
export function photoFraming(el: PhotoElement) {
  return {
    focusX: el.flipX ? 100 - el.crop.x : el.crop.x,
    focusY: el.crop.y,
    zoom: Math.max(1, el.crop.zoom),
    quarter: el.rotate90 ?? 0,
  };
}

/** Border widths of a photo frame: the picture sits `side` in from the edges and `bottom` up from the bottom. */
function photoBorder(el: PhotoElement, paneW: number) {
  const side = el.polaroid ? paneW * 0.011 : (el.border / 100) * paneW;
  return { side, bottom: el.polaroid ? paneW * 0.042 : side };
}

/** The size of the picture inside a photo frame of `box`'s size, borders taken off. */
export function photoPictureSize(el: PhotoElement, box: Box, paneW: number): { w: number; h: number } {
  const { side, bottom } = photoBorder(el, paneW);
  if (!(side > 0 || bottom > 0)) return { w: box.w, h: box.h };
  return { w: Math.max(1, box.w - 2 * side), h: Math.max(1, box.h - side - bottom) };
}

export function drawPhoto(
  ctx: Ctx,
  el: PhotoElement,
  box: Box,
  paneW: number,
  resources: RenderResources,
  placeholders: boolean,
): void {
  const { focusX, focusY, zoom, quarter } = photoFraming(el);
  const image = el.photoId ? resources.photo(el.photoId, Math.max(box.w, box.h) * zoom) : null;
  if (!image && !placeholders) return;
  const { side, bottom } = photoBorder(el, paneW);
  begin(ctx, box, el.rotation, el.opacity);
  const { w, h } = photoPictureSize(el, box, paneW);
  if (side > 0 || bottom > 0) {
    if (el.shadow) frameShadow(ctx, paneW);
    shapePath(ctx, el.shape, box.w, box.h);
    ctx.fillStyle = el.polaroid ? "#FBFAF6" : "#FFFFFF";
    ctx.fill();
    clearShadow(ctx);
    // Like a border-box border with a thicker bottom: the picture sits higher in the frame.
    ctx.translate(0, (side - bottom) / 2);
  } else if (el.shadow) {
    frameShadow(ctx, paneW);
    shapePath(ctx, el.shape, box.w, box.h);
    ctx.fillStyle = "#FFFFFF";
    ctx.fill();
    clearShadow(ctx);
  }
  shapePath(ctx, el.shape, w, h);
  if (!image) {
    drawPlaceholder(ctx, w, h);
  } else {
    ctx.clip();
    if (el.flipX) ctx.scale(-1, 1);
    drawCoverWithLook(ctx, image, w, h, focusX, focusY, zoom, quarter, photoLook(el, paneW));
  }
  ctx.restore();
}

export function drawBox(ctx: Ctx, el: BoxElement, box: Box, paneW: number): void {
  begin(ctx, box, el.rotation, el.opacity);
  if (el.shadow) frameShadow(ctx, paneW);
  ctx.fillStyle = scrimStyle(ctx, el.fill, el.solidEdge, box.w, box.h);
  ctx.beginPath();
  const radius = el.radius === "circle" ? 0 : (el.radius / 100) * paneW;
  if (el.radius === "circle") ctx.ellipse(0, 0, box.w / 2, box.h / 2, 0, 0, 2 * Math.PI);
  else if (radius > 0 && typeof ctx.roundRect === "function")
    ctx.roundRect(-box.w / 2, -box.h / 2, box.w, box.h, radius);
  else ctx.rect(-box.w / 2, -box.h / 2, box.w, box.h);
  ctx.fill();
  ctx.restore();
}

/** Draws the image as large as fits the box, centred, aspect kept. */
export function drawContained(
  ctx: Ctx,
  image: { width: number; height: number } & CanvasImageSource,
  w: number,
  h: number,
) {
  const iw = image.width;
  const ih = image.height;
  if (!(iw > 0 && ih > 0)) return;
  const s = Math.min(w / iw, h / ih);
  ctx.drawImage(image, (-iw * s) / 2, (-ih * s) / 2, iw * s, ih * s);
}

export function drawDecor(ctx: Ctx, el: DecorElement, box: Box, resources: RenderResources): void {
  const image = resources.decor(el.assetId);
  if (!image) return;
  begin(ctx, box, el.rotation, el.opacity);
  if (el.shadow) {
    ctx.shadowColor = "rgba(0,0,0,0.4)";
    ctx.shadowBlur = box.w * 0.05;
    ctx.shadowOffsetY = box.w * 0.02;
  }
  drawContained(ctx, image, box.w, box.h);
  ctx.restore();
}

// Dropped canvases are shrunk at once, so their memory returns without waiting for collection.
const typoCache = new PixelLru<AnyCanvas>(TYPO_CACHE_PIXELS, (canvas) => {
  canvas.width = 0;
  canvas.height = 0;
});

/** Empties the lettering cache (the print path does so after every sheet). */
export function clearTypoCache(): void {
  typoCache.clear();
}

/** The artwork rasterised at the drawn size and recoloured, so vector lettering stays sharp at print size. */
function tintedTypo(el: TypoElement, image: CanvasImageSource, w: number, h: number): AnyCanvas {
  const original = el.color === TYPO_ORIGINAL_COLOR;
  const metal = original ? null : (el.metal ?? null);
  const key = [el.assetId, el.color, metal ?? "", `${w}x${h}`].join("|");
  const cached = typoCache.get(key);
  if (cached) return cached;
  const canvas = makeCanvas(w, h);
  const tctx = ctx2d(canvas);
  tctx.drawImage(image, 0, 0, w, h);
  if (!original) {
    tctx.globalCompositeOperation = "source-in";
    if (metal) {
      const gradient = tctx.createLinearGradient(0, 0, w, h);
      METAL_STOPS[metal].forEach((stop, i) => gradient.addColorStop(i / 4, stop));
      tctx.fillStyle = gradient;
    } else {
      tctx.fillStyle = el.color;
    }
    tctx.fillRect(0, 0, w, h);
  }
  typoCache.set(key, canvas, w * h);
  return canvas;
}

export function drawTypo(ctx: Ctx, el: TypoElement, box: Box, resources: RenderResources): void {
  const image = resources.typo(el.assetId);
  if (!image) return;
  const tinted = tintedTypo(el, image, Math.max(1, Math.round(box.w)), Math.max(1, Math.round(box.h)));
  begin(ctx, box, el.rotation, el.opacity);
  const s = Math.min(box.w, box.h);
  const draw = () => ctx.drawImage(tinted, -box.w / 2, -box.h / 2, box.w, box.h);
  if (el.glow) {
    ctx.shadowColor = "rgba(255,255,255,0.9)";
    ctx.shadowBlur = s * 0.18;
    draw();
    clearShadow(ctx);
  }
  if (el.shadow) {
    ctx.shadowColor = "rgba(0,0,0,0.38)";
    ctx.shadowBlur = s * 0.08;
    ctx.shadowOffsetX = s * 0.02;
    ctx.shadowOffsetY = s * 0.04;
  }
  draw();
  ctx.restore();
}

/** Whether module (x, y) is dark: modules are hex digits row by row, high bit first; missing ones are light. */
export function qrModuleDark(modules: string, size: number, x: number, y: number): boolean {
  const i = y * size + x;
  const digit = parseInt(modules.charAt(i >> 2), 16);
  return Number.isFinite(digit) && ((digit >> (3 - (i % 4))) & 1) === 1;
}

/** The dark runs of each row as rectangles centred on the origin, with a quiet zone of 4 modules. */
export function qrRects(el: Pick<QrElement, "size" | "modules">, side: number): [number, number, number, number][] {
  const cells = el.size + 8;
  // Rounded to 1/1000 px so that neighbouring modules share exact edges and print without hairlines.
  const at = (i: number) => Math.round((i / cells) * side * 1000) / 1000;
  const origin = -side / 2;
  const rects: [number, number, number, number][] = [];
  for (let y = 0; y < el.size; y++) {
    let run = -1;
    for (let x = 0; x <= el.size; x++) {
      const dark = x < el.size && qrModuleDark(el.modules, el.size, x, y);
      if (dark && run < 0) run = x;
      if (!dark && run >= 0) {
        const x0 = origin + at(run + 4);
        const y0 = origin + at(y + 4);
        rects.push([x0, y0, origin + at(x + 4) - x0, origin + at(y + 5) - y0]);
        run = -1;
      }
    }
  }
  return rects;
}

export function drawQr(ctx: Ctx, el: QrElement, box: Box): void {
  begin(ctx, box, el.rotation, el.opacity);
  if (el.bg) {
    ctx.fillStyle = el.bg;
    ctx.fillRect(-box.w / 2, -box.h / 2, box.w, box.h);
  }
  ctx.fillStyle = el.color;
  for (const [x, y, w, h] of qrRects(el, Math.min(box.w, box.h))) ctx.fillRect(x, y, w, h);
  ctx.restore();
}
