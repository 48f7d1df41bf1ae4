// One renderer for screen and print: a spread (or one page of it) drawn onto a 2D context, with bleed.
import { fillElementVars, type Background, type Element, type Pane, type Spread } from "@quilmora/domain";
import { drawAsset } from "./draw-asset";
import { drawDesign } from "./draw-design";
import {
  drawBox,
  drawDecor,
  drawPhoto,
  drawQr,
  drawTypo,
  photoFraming,
  photoLook,
  photoPictureSize,
} from "./draw-elements";
import { angleGradient, drawText } from "./draw-text";
import { coverVisible, drawCover } from "./shapes";
import type { Box, Ctx, FractionRect, PhotoSize, RenderPart, RenderResources, SpreadRenderOptions } from "./types";

/** Shown under a texture until it loads, and where it never does. */
export const TEXTURE_GROUND = "#F4F2EE";

export function paneBox(pane: Pick<Pane, "side">, W: number, H: number): Box {
  switch (pane.side) {
    case "left":
      return { x: 0, y: 0, w: W / 2, h: H };
    case "right":
      return { x: W / 2, y: 0, w: W / 2, h: H };
    default:
      return { x: 0, y: 0, w: W, h: H };
  }
}

export function elementBox(el: Pick<Element, "x" | "y" | "w" | "h">, pane: Box): Box {
  return {
    x: pane.x + (el.x / 100) * pane.w,
    y: pane.y + (el.y / 100) * pane.h,
    w: (el.w / 100) * pane.w,
    h: (el.h / 100) * pane.h,
  };
}

export function canvasSize(
  options: Pick<SpreadRenderOptions, "spreadWidthPx" | "spreadHeightPx" | "bleedPx" | "part">,
) {
  const width = options.part === "spread" ? options.spreadWidthPx : options.spreadWidthPx / 2;
  return {
    width: Math.round(width + 2 * options.bleedPx),
    height: Math.round(options.spreadHeightPx + 2 * options.bleedPx),
  };
}

export function renderSpread(ctx: Ctx, spread: Spread, resources: RenderResources, options: SpreadRenderOptions) {
  const W = options.spreadWidthPx;
  const H = options.spreadHeightPx;
  ctx.save();
  ctx.translate(options.bleedPx - (options.part === "right" ? W / 2 : 0), options.bleedPx);
  for (const pane of spread.panes) {
    if (options.part === "left" && pane.side === "right") continue;
    if (options.part === "right" && pane.side === "left") continue;
    drawPane(ctx, pane, paneBox(pane, W, H), resources, options);
  }
  ctx.restore();
}

interface OuterEdges {
  readonly left: boolean;
  readonly right: boolean;
}

/** Edges that the trim cuts, so content runs on into the bleed; top and bottom always are. */
function outerEdges(pane: Pane, part: RenderPart): OuterEdges {
  const page = part !== "spread";
  return { left: pane.side !== "right" || page, right: pane.side !== "left" || page };
}

function drawBackground(ctx: Ctx, background: Background, clip: Box, resources: RenderResources): void {
  switch (background.type) {
    case "color":
      ctx.fillStyle = background.color;
      ctx.fillRect(clip.x, clip.y, clip.w, clip.h);
      return;
    case "gradient": {
      const cx = clip.x + clip.w / 2;
      const cy = clip.y + clip.h / 2;
      const gradient = background.radial
        ? ctx.createRadialGradient(cx, cy, 0, cx, cy, Math.hypot(clip.w, clip.h) / 2)
        : angleGradient(ctx, background.angle, clip.x, clip.y, clip.w, clip.h);
      gradient.addColorStop(0, background.from);
      gradient.addColorStop(1, background.to);
      ctx.fillStyle = gradient;
      ctx.fillRect(clip.x, clip.y, clip.w, clip.h);
      return;
    }
    case "texture": {
      ctx.fillStyle = TEXTURE_GROUND;
      ctx.fillRect(clip.x, clip.y, clip.w, clip.h);
      const image = resources.texture(background.assetId, background.tint);
      if (!image) return;
      ctx.save();
      ctx.translate(clip.x + clip.w / 2, clip.y + clip.h / 2);
      drawCover(ctx, image, clip.w, clip.h, 50, 50, 1);
      ctx.restore();
      return;
    }
    default: {
      const unknown: never = background;
      void unknown;
    }
  }
}

/**
 * Unrotated photos and boxes that touch an outer pane edge grow by the bleed beyond it, so that trimming
 * leaves no white line.
 */
export function bleedBox(el: Element, box: Box, pane: Box, edges: OuterEdges, bleed: number): Box {
  if (!(bleed > 0) || el.rotation !== 0 || (el.type !== "photo" && el.type !== "box")) return box;
  const tolerance = pane.w * 0.004 + 0.5;
  const touches = (a: number, b: number) => Math.abs(a - b) < tolerance;
  let { x, y, w, h } = box;
  if (edges.left && touches(box.x, pane.x)) {
    x -= bleed;
    w += bleed;
  }
  if (edges.right && touches(box.x + box.w, pane.x + pane.w)) w += bleed;
  if (touches(box.y, pane.y)) {
    y -= bleed;
    h += bleed;
  }
  if (touches(box.y + box.h, pane.y + pane.h)) h += bleed;
  return { x, y, w, h };
}

export function drawPane(ctx: Ctx, pane: Pane, box: Box, resources: RenderResources, options: SpreadRenderOptions) {
  const bleed = options.bleedPx;
  const edges = outerEdges(pane, options.part);
  const left = edges.left ? bleed : 0;
  const clip: Box = {
    x: box.x - left,
    y: box.y - bleed,
    w: box.w + left + (edges.right ? bleed : 0),
    h: box.h + 2 * bleed,
  };
  ctx.save();
  ctx.beginPath();
  ctx.rect(clip.x, clip.y, clip.w, clip.h);
  ctx.clip();
  drawBackground(ctx, pane.background, clip, resources);
  for (const element of pane.elements) {
    const el = bleedBox(element, elementBox(element, box), box, edges, bleed);
    drawElement(ctx, element, el, box.w, resources, options);
  }
  ctx.restore();
}

function drawElement(
  ctx: Ctx,
  element: Element,
  box: Box,
  paneW: number,
  resources: RenderResources,
  options: SpreadRenderOptions,
): void {
  switch (element.type) {
    case "photo":
      drawPhoto(ctx, element, box, paneW, resources, options.placeholders);
      return;
    case "text":
      drawText(ctx, fillElementVars(element, options.vars), box, paneW, resources);
      return;
    case "typo":
      drawTypo(ctx, element, box, resources);
      return;
    case "decor":
      drawDecor(ctx, element, box, resources);
      return;
    case "box":
      drawBox(ctx, element, box, paneW);
      return;
    case "design":
      drawDesign(ctx, fillElementVars(element, options.vars), box, resources);
      return;
    case "asset":
      drawAsset(ctx, element, box, resources, options.placeholders);
      return;
    case "qr":
      drawQr(ctx, element, box);
      return;
    default: {
      // Kinds from a newer version are skipped.
      const unknown: never = element;
      void unknown;
    }
  }
}

interface NeedBox {
  readonly el: Element;
  readonly r: Box;
}

/** Elements of the page being rendered; a rotated element that may cross the gutter counts for both pages. */
function* pageElements(spread: Spread, W: number, H: number, part: RenderPart): Generator<NeedBox> {
  const half = W / 2;
  for (const pane of spread.panes) {
    const box = paneBox(pane, W, H);
    for (const el of pane.elements) {
      const r = elementBox(el, box);
      const reach = el.rotation !== 0 ? Math.hypot(r.w, r.h) / 2 : 0;
      if (part === "left" && r.x - reach >= half) continue;
      if (part === "right" && r.x + r.w + reach <= half) continue;
      yield { el, r };
    }
  }
}

function keepMax(needs: Map<string, number>, id: string, need: number): void {
  needs.set(id, Math.max(needs.get(id) ?? 0, need));
}

/** Pixels each photo needs along its long side, so that exports decode each photo once at the right size. */
export function photoNeeds(spread: Spread, W: number, H: number, size?: PhotoSize, part: RenderPart = "spread") {
  const needs = new Map<string, number>();
  for (const { el, r } of pageElements(spread, W, H, part)) {
    let id: string | null = null;
    let z = 1;
    if (el.type === "photo") [id, z] = [el.photoId, el.crop.zoom];
    else if (el.type === "text") [id, z] = [el.maskPhotoId, el.maskCrop.zoom];
    if (!id) continue;
    const zoom = Math.max(1, z);
    const oriented = size?.(id);
    const need =
      oriented && oriented.width > 0 && oriented.height > 0
        ? Math.ceil(
            Math.max(oriented.width, oriented.height) * Math.max(r.w / oriented.width, r.h / oriented.height) * zoom,
          )
        : Math.ceil(Math.max(r.w, r.h) * zoom);
    keepMax(needs, id, need);
  }
  return needs;
}

/** Pixels each personal image needs along its frame's long side. */
export function assetNeeds(spread: Spread, W: number, H: number, part: RenderPart = "spread") {
  const needs = new Map<string, number>();
  for (const { el, r } of pageElements(spread, W, H, part)) {
    if (el.type === "asset") keepMax(needs, el.assetId, Math.ceil(Math.max(r.w, r.h)));
  }
  return needs;
}

/** A photo drawn whole: in a lettering mask, or blurred, where pixels outside the frame still count. */
export const WHOLE_PHOTO = "whole";

function union(a: FractionRect, b: FractionRect): FractionRect {
  return {
    left: Math.min(a.left, b.left),
    top: Math.min(a.top, b.top),
    right: Math.max(a.right, b.right),
    bottom: Math.max(a.bottom, b.bottom),
  };
}

/**
 * The part of each photo that the sheet shows, in fractions of the upright photo, found the way `renderSpread`
 * places the frames (bleed included): exports decode no more of a photo than this. Photos whose size is unknown,
 * or that are drawn whole, are marked so.
 */
export function photoParts(
  spread: Spread,
  size: PhotoSize,
  options: Pick<SpreadRenderOptions, "spreadWidthPx" | "spreadHeightPx" | "bleedPx" | "part">,
): Map<string, FractionRect | typeof WHOLE_PHOTO> {
  const parts = new Map<string, FractionRect | typeof WHOLE_PHOTO>();
  const W = options.spreadWidthPx;
  const H = options.spreadHeightPx;
  for (const pane of spread.panes) {
    if (options.part === "left" && pane.side === "right") continue;
    if (options.part === "right" && pane.side === "left") continue;
    const box = paneBox(pane, W, H);
    const edges = outerEdges(pane, options.part);
    for (const element of pane.elements) {
      if (element.type === "text" && element.maskPhotoId) parts.set(element.maskPhotoId, WHOLE_PHOTO);
      if (element.type !== "photo" || !element.photoId) continue;
      const id = element.photoId;
      const oriented = size(id);
      const known = parts.get(id);
      if (known === WHOLE_PHOTO) continue;
      if (!oriented || !(oriented.width > 0 && oriented.height > 0) || photoLook(element, box.w).blurPx > 0) {
        parts.set(id, WHOLE_PHOTO);
        continue;
      }
      const frame = bleedBox(element, elementBox(element, box), box, edges, options.bleedPx);
      const { w, h } = photoPictureSize(element, frame, box.w);
      const { focusX, focusY, zoom, quarter } = photoFraming(element);
      const seen = coverVisible(oriented.width, oriented.height, w, h, focusX, focusY, zoom, quarter);
      parts.set(id, known ? union(known, seen) : seen);
    }
  }
  return parts;
}
