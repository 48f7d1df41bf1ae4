// Paints the studio's mark on small exported images and on the preview overlay, with the same placement, so the
// preview shows exactly what the files will carry. Print sheets never come here.
import type { BrandLogo, WatermarkSpec } from "@quilmora/application";
import { placeBrandMarks, type BrandFont } from "@quilmora/domain";
import { FONTS } from "@quilmora/library";
import { ensureFonts, type Ctx } from "@quilmora/renderer";

export interface PaintArea {
  readonly x: number;
  readonly y: number;
  readonly width: number;
  readonly height: number;
}

/** Paints the marks of one spec over an area of a canvas. */
export type WatermarkPainter = (ctx: Ctx, area: PaintArea) => void;

const TEXT_FACES: Readonly<Record<BrandFont, { readonly family: string; readonly weight: number }>> = {
  serif: { family: FONTS.serif, weight: 600 },
  sans: { family: FONTS.caps, weight: 600 },
  script: { family: FONTS.script, weight: 400 },
};
/** A text line is this many font sizes high: room for Vietnamese diacritics above and below. */
const TEXT_LINE = 1.25;
const MEASURE_PX = 100;
const SHADOW_ALPHA = 0.35;
const SHADOW_BLUR = 0.08;

// One decode per logo for all the images of an export; a failed decode is forgotten so the next try decodes again.
const decodedLogos = new WeakMap<Blob, Promise<ImageBitmap>>();

function decodeLogo(logo: BrandLogo): Promise<ImageBitmap> {
  let decoding = decodedLogos.get(logo.data);
  if (!decoding) {
    decoding = createImageBitmap(logo.data);
    decodedLogos.set(logo.data, decoding);
    decoding.catch(() => decodedLogos.delete(logo.data));
  }
  return decoding;
}

const fontOf = (face: { readonly family: string; readonly weight: number }, px: number) =>
  `${face.weight} ${px}px "${face.family}"`;

let measuring: OffscreenCanvasRenderingContext2D | null = null;

function measureWidth(text: string, font: string): number {
  measuring ??= new OffscreenCanvas(1, 1).getContext("2d");
  if (!measuring) return 0;
  measuring.font = font;
  return measuring.measureText(text).width;
}

/** One mark, drawn centred on the origin into a box of w × h. */
type MarkDrawer = (ctx: Ctx, w: number, h: number) => void;

async function logoMark(logo: BrandLogo): Promise<{ aspect: number; draw: MarkDrawer }> {
  const bitmap = await decodeLogo(logo);
  return {
    aspect: bitmap.width / bitmap.height,
    draw: (ctx, w, h) => ctx.drawImage(bitmap, -w / 2, -h / 2, w, h),
  };
}

async function textMark(spec: WatermarkSpec): Promise<{ aspect: number; draw: MarkDrawer } | null> {
  const text = spec.options.text.trim();
  if (text === "") return null;
  const face = TEXT_FACES[spec.options.font];
  await ensureFonts([face.family]);
  const measured = measureWidth(text, fontOf(face, MEASURE_PX));
  if (!(measured > 0)) return null;
  const white = spec.options.textColor === "white";
  return {
    aspect: measured / (MEASURE_PX * TEXT_LINE),
    draw: (ctx, w) => {
      const px = (w / measured) * MEASURE_PX;
      ctx.font = fontOf(face, px);
      ctx.textAlign = "center";
      ctx.textBaseline = "middle";
      ctx.fillStyle = white ? "#FFFFFF" : "#1C1C1E";
      // The opposite colour's soft shadow keeps the name readable on any background.
      ctx.shadowColor = white ? `rgba(0, 0, 0, ${SHADOW_ALPHA})` : `rgba(255, 255, 255, ${SHADOW_ALPHA})`;
      ctx.shadowBlur = SHADOW_BLUR * px;
      ctx.fillText(text, 0, 0);
    },
  };
}

/** The painter of a spec, or null when there is nothing to draw (no name, a name of no width). */
export async function prepareWatermark(spec: WatermarkSpec): Promise<WatermarkPainter | null> {
  const mark = spec.source === "logo" && spec.logo ? await logoMark(spec.logo) : await textMark(spec);
  if (!mark) return null;
  const { options } = spec;
  return (ctx, area) => {
    const boxes = placeBrandMarks({ width: area.width, height: area.height }, mark.aspect, options);
    if (boxes.length === 0) return;
    ctx.save();
    try {
      ctx.beginPath();
      ctx.rect(area.x, area.y, area.width, area.height);
      ctx.clip();
      ctx.globalAlpha = options.opacityPct / 100;
      ctx.imageSmoothingEnabled = true;
      ctx.imageSmoothingQuality = "high";
      for (const box of boxes) {
        ctx.save();
        ctx.translate(area.x + box.x + box.w / 2, area.y + box.y + box.h / 2);
        ctx.rotate((box.rotationDeg * Math.PI) / 180);
        mark.draw(ctx, box.w, box.h);
        ctx.restore();
      }
    } finally {
      ctx.restore();
    }
  };
}

/** Marks a whole image; the rasterizer calls it only for small images, after the spread is drawn. */
export async function drawWatermark(ctx: Ctx, width: number, height: number, spec: WatermarkSpec): Promise<void> {
  const painter = await prepareWatermark(spec);
  painter?.(ctx, { x: 0, y: 0, width, height });
}

const previewCalls = new WeakMap<HTMLCanvasElement, number>();

/**
 * Redraws the preview overlay at its displayed size (up to twice the CSS pixels), one mark per strip: 2 strips when
 * social images go out page by page. A newer call for the same canvas supersedes an older unfinished one, so
 * dragging a slider does not flicker.
 */
export async function drawWatermarkPreview(
  overlay: HTMLCanvasElement,
  spec: WatermarkSpec | null,
  parts: 1 | 2,
): Promise<void> {
  const call = (previewCalls.get(overlay) ?? 0) + 1;
  previewCalls.set(overlay, call);
  let painter: WatermarkPainter | null = null;
  try {
    painter = spec ? await prepareWatermark(spec) : null;
  } catch (error) {
    console.warn("[brand] the preview mark cannot be drawn", error);
  }
  if (previewCalls.get(overlay) !== call) return;
  const shown = overlay.getBoundingClientRect();
  const ratio = Math.min(2, window.devicePixelRatio || 1);
  const width = Math.max(1, Math.round(shown.width * ratio));
  const height = Math.max(1, Math.round(shown.height * ratio));
  if (overlay.width !== width) overlay.width = width;
  if (overlay.height !== height) overlay.height = height;
  const ctx = overlay.getContext("2d");
  if (!ctx) return;
  ctx.clearRect(0, 0, width, height);
  if (!painter) return;
  const strip = width / parts;
  for (let part = 0; part < parts; part++) painter(ctx, { x: part * strip, y: 0, width: strip, height });
}
