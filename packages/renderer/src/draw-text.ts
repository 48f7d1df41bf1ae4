// Free text: layout with greedy wrapping, letter spacing (native or emulated), justification, vertical
// writing and photo-filled lettering.
import type { TextElement, TextTint } from "@quilmora/domain";
import { ctx2d, makeCanvas, settingsOf } from "./canvas";
import { drawCoverWithLook } from "./photo-look";
import { textShadow } from "./scrim";
import { DEG } from "./shapes";
import type { Box, Ctx, RenderResources } from "./types";

export interface TextLayout {
  readonly lines: readonly string[];
  /** Per line: whether it ends its paragraph. */
  readonly ends: readonly boolean[];
  /** Extra space after a paragraph. */
  readonly paraPx: number;
  readonly fontPx: number;
  readonly linePx: number;
  readonly height: number;
  /** Widest measured line. */
  readonly width: number;
}

export interface FontSpec {
  readonly font: string;
  readonly weight: number;
  readonly italic: boolean;
}

export interface LineMetrics {
  readonly width: number;
  readonly ascent: number;
  readonly descent: number;
  /** Spacing the canvas adds after the last character. */
  readonly trailing: number;
}

/** A line is kept whole while it measures at most this share of the box width. */
export const WRAP_SLACK = 1.02;
const WAITING_COLOR = "#9A9AA0";
const METRICS_SAMPLE = "ÀgÝ";

export function fontText(spec: FontSpec, px: number): string {
  return `${spec.italic ? "italic " : ""}${spec.weight} ${px}px "${spec.font}", serif`;
}

function nativeSpacing(ctx: Ctx): boolean {
  return "letterSpacing" in ctx;
}

/** Sets the font and spacing; gives the spacing the caller must add itself (0 where the canvas does it). */
function setFont(ctx: Ctx, spec: FontSpec, px: number, spacingPx: number): number {
  ctx.font = fontText(spec, px);
  if (nativeSpacing(ctx)) {
    ctx.letterSpacing = `${spacingPx}px`;
    return 0;
  }
  return spacingPx;
}

const codePoints = (text: string) => Array.from(text);

/** Width as drawn: with emulated spacing, spacing × (characters − 1) is added. */
function measured(ctx: Ctx, text: string, emulated: number): number {
  const width = ctx.measureText(text).width;
  if (emulated === 0 || text === "") return width;
  return width + emulated * (codePoints(text).length - 1);
}

function fillSpaced(ctx: Ctx, text: string, x: number, y: number, emulated: number): void {
  if (emulated === 0) {
    ctx.fillText(text, x, y);
    return;
  }
  let at = x;
  for (const ch of codePoints(text)) {
    ctx.fillText(ch, at, y);
    at += ctx.measureText(ch).width + emulated;
  }
}

function verticalMetrics(ctx: Ctx, px: number): { ascent: number; descent: number } {
  ctx.textBaseline = "alphabetic";
  const m = ctx.measureText(METRICS_SAMPLE);
  return {
    ascent: Number.isFinite(m.fontBoundingBoxAscent) ? m.fontBoundingBoxAscent : 0.8 * px,
    descent: Number.isFinite(m.fontBoundingBoxDescent) ? m.fontBoundingBoxDescent : 0.2 * px,
  };
}

/** A line measured exactly as it is drawn (used to size text outside the renderer). */
export function measureLine(ctx: Ctx, text: string, spec: FontSpec, spacingEm: number, px = 100): LineMetrics {
  const spacingPx = spacingEm * px;
  const emulated = setFont(ctx, spec, px, spacingPx);
  const raw = measured(ctx, text, emulated);
  const trailing = emulated === 0 && text !== "" ? spacingPx : 0;
  const { ascent, descent } = verticalMetrics(ctx, px);
  if (nativeSpacing(ctx)) ctx.letterSpacing = "0px";
  return { width: raw - trailing, ascent, descent, trailing };
}

/** The text as shown: upper-cased by Vietnamese rules when `caps` is set; the stored text never changes. */
export function shownText(el: Pick<TextElement, "text" | "caps">): string {
  return el.caps ? el.text.toLocaleUpperCase("vi") : el.text;
}

export function layoutText(ctx: Ctx, el: TextElement, paneW: number, maxW: number): TextLayout {
  const fontPx = (el.size / 100) * paneW;
  const emulated = setFont(ctx, el, fontPx, el.letterSpacing * fontPx);
  const paragraphs = shownText(el).split("\n");
  const lines: string[] = [];
  const ends: boolean[] = [];
  const limit = maxW * WRAP_SLACK;
  for (const paragraph of paragraphs) {
    if (el.vertical) {
      lines.push(paragraph);
      ends.push(true);
      continue;
    }
    let line = "";
    for (const piece of paragraph.split(/(\s+)/).filter((part) => part !== "")) {
      const candidate = line + piece;
      if (line !== "" && measured(ctx, candidate.trimEnd(), emulated) > limit) {
        lines.push(line.trimEnd());
        ends.push(false);
        line = piece.trimStart();
      } else {
        line = candidate;
      }
    }
    lines.push(line.trimEnd());
    ends.push(true);
  }
  const width = lines.reduce((widest, line) => Math.max(widest, measured(ctx, line, emulated)), 0);
  const linePx = fontPx * el.lineHeight;
  const paraPx = (el.paraSpacing ?? 0) * fontPx;
  return {
    lines,
    ends,
    paraPx,
    fontPx,
    linePx,
    width,
    height: lines.length * linePx + paraPx * (paragraphs.length - 1),
  };
}

function drawLines(ctx: Ctx, el: TextElement, layout: TextLayout, color: string, w: number): void {
  const emulated = setFont(ctx, el, layout.fontPx, el.letterSpacing * layout.fontPx);
  const { ascent, descent } = verticalMetrics(ctx, layout.fontPx);
  ctx.fillStyle = color;
  ctx.textAlign = "left";
  const halfLeading = (layout.linePx - (ascent + descent)) / 2;
  let top = 0;
  layout.lines.forEach((line, i) => {
    const baseline = top + halfLeading + ascent;
    const ends = layout.ends[i] ?? true;
    top += layout.linePx + (ends ? layout.paraPx : 0);
    const words = line.split(/\s+/).filter((word) => word !== "");
    if (el.align === "justify" && !ends && words.length > 1) {
      const widths = words.map((word) => measured(ctx, word, emulated));
      const gap = (w - widths.reduce((sum, width) => sum + width, 0)) / (words.length - 1);
      let x = 0;
      words.forEach((word, k) => {
        fillSpaced(ctx, word, x, baseline, emulated);
        x += widths[k]! + gap;
      });
      return;
    }
    const width = measured(ctx, line, emulated);
    const x = el.align === "center" ? (w - width) / 2 : el.align === "right" ? w - width : 0;
    fillSpaced(ctx, line, x, baseline, emulated);
  });
}

/** A CSS-angle linear gradient through the centre of (x, y, w, h) whose ramp reaches exactly the corners. */
export function angleGradient(ctx: Ctx, degrees: number, x: number, y: number, w: number, h: number) {
  const a = degrees * DEG;
  const dx = Math.sin(a);
  const dy = -Math.cos(a);
  const half = (Math.abs(w * dx) + Math.abs(h * dy)) / 2;
  const cx = x + w / 2;
  const cy = y + h / 2;
  return ctx.createLinearGradient(cx - dx * half, cy - dy * half, cx + dx * half, cy + dy * half);
}

/** Colours only the lettering already on the canvas. */
export function drawTint(ctx: Ctx, tint: TextTint, w: number, h: number): void {
  ctx.save();
  ctx.setTransform(1, 0, 0, 1, 0, 0);
  ctx.globalCompositeOperation = "source-atop";
  ctx.globalAlpha = tint.opacity;
  if (tint.kind === "solid") {
    ctx.fillStyle = tint.color;
  } else {
    const gradient = angleGradient(ctx, tint.angle, 0, 0, w, h);
    gradient.addColorStop(0, tint.from);
    gradient.addColorStop(1, tint.to);
    ctx.fillStyle = gradient;
  }
  ctx.fillRect(0, 0, w, h);
  ctx.restore();
}

/** Draws the block from the box's top-left corner; gives its height so the editor can fit its frame. */
export function drawText(ctx: Ctx, el: TextElement, box: Box, paneW: number, resources: RenderResources): number {
  if (shownText(el).trim() === "") return 0;
  ctx.save();
  const layout = layoutText(ctx, el, paneW, el.vertical ? Infinity : box.w);
  const blockW = el.vertical ? layout.height : box.w;
  const blockH = el.vertical ? Math.max(layout.width, box.h) : layout.height;
  ctx.globalAlpha *= el.opacity;
  ctx.translate(box.x + blockW / 2, box.y + blockH / 2);
  if (el.rotation) ctx.rotate(el.rotation * DEG);
  ctx.translate(-blockW / 2, -blockH / 2);
  if (el.vertical) {
    // vertical-rl: lines run top to bottom and follow each other from right to left.
    ctx.translate(blockW, 0);
    ctx.rotate(Math.PI / 2);
  }
  const drawW = el.vertical ? blockH : blockW;
  if (el.maskSlot !== null || el.maskPhotoId !== null) {
    const photo = el.maskPhotoId ? resources.photo(el.maskPhotoId, Math.max(drawW, layout.height)) : null;
    if (photo) {
      // Room above and below the lines: with a tight line height the marks of Vietnamese capitals ("Ê", "Ố")
      // and descenders reach past the block, and would be cut off at the canvas edge.
      const pad = Math.ceil(layout.fontPx / 2);
      const h = layout.height + 2 * pad;
      const canvas = makeCanvas(drawW, h);
      const mctx = ctx2d(canvas, settingsOf(ctx));
      mctx.translate(0, pad);
      drawLines(mctx, el, layout, "#000", drawW);
      mctx.setTransform(1, 0, 0, 1, 0, 0);
      mctx.globalCompositeOperation = "source-in";
      mctx.save();
      mctx.translate(drawW / 2, h / 2);
      drawCoverWithLook(mctx, photo, drawW, h, el.maskCrop.x, el.maskCrop.y, el.maskCrop.zoom, 0, {
        blurPx: 0,
        grayscale: el.maskGrayscale,
        brightness: el.maskBrightness,
      });
      mctx.restore();
      if (el.maskTint && el.maskTint.opacity > 0) drawTint(mctx, el.maskTint, canvas.width, canvas.height);
      ctx.drawImage(canvas, 0, -pad);
    } else {
      drawLines(ctx, el, layout, WAITING_COLOR, drawW);
    }
  } else {
    if (el.shadow) textShadow(ctx, el.color, layout.fontPx);
    drawLines(ctx, el, layout, el.color, drawW);
  }
  ctx.restore();
  return blockH;
}
