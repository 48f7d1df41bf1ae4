// What each layer of a design file becomes in a layout: a photo frame, text, a colour block, the background, a
// decoration kept as an image, or nothing.
import type { LayoutKind } from "../layout/layout-types";
import { PSD_MAX_LAYERS, type PsdDocument, type PsdLayer, type PsdRole } from "./psd-types";

/** A designer's placeholder for a photo. */
export const PSD_PHOTO_NAME = /(ảnh|anh|hình|hinh|photo|image|img|pic|placeholder|khung)/iu;

const LARGE_SHARE = 0.06;
const SMALL_SMART_SHARE = 0.015;
const FULL_OPACITY = 0.98;
const ART_CLEAR = 0.25;
const PHOTO_DETAIL = 20;
const BLURRED_SHARPNESS = 0.045;
const BLURRED_MIN_SHARE = 0.15;
const OPAQUE_PIXELS = 0.995;
const SOLID_PIXELS = 0.98;

const areaShare = (layer: PsdLayer, doc: PsdDocument) => (layer.width * layer.height) / (doc.width * doc.height);

/** Bounds within 1 % of every page edge. */
function coversPage(layer: PsdLayer, doc: PsdDocument): boolean {
  const dx = doc.width * 0.01;
  const dy = doc.height * 0.01;
  return (
    layer.left <= dx &&
    layer.top <= dy &&
    layer.left + layer.width >= doc.width - dx &&
    layer.top + layer.height >= doc.height - dy
  );
}

const normalBlend = (layer: PsdLayer) => layer.blend === undefined || layer.blend === "normal";

const visible = (layer: PsdLayer) => !layer.hidden && layer.opacity > 0.01 && layer.width > 0 && layer.height > 0;

/**
 * A fill layer's colour, or a pixel layer's measured flat colour. A pixel layer's own vector fill never counts:
 * a round or rounded shape kept as pixels would otherwise turn into a square box.
 */
export function psdSolidColor(layer: PsdLayer): string | undefined {
  if (layer.content === "fill") return layer.fill;
  if (layer.content === "pixels" && layer.pixels && layer.pixels.opaque >= SOLID_PIXELS) {
    return layer.pixels.flat ?? undefined;
  }
  return undefined;
}

function isOpaque(layer: PsdLayer): boolean {
  if (!visible(layer) || layer.clipping || !normalBlend(layer) || layer.opacity < FULL_OPACITY) return false;
  if (layer.content === "fill") return layer.fill !== undefined;
  return layer.content === "pixels" && layer.pixels !== undefined && layer.pixels.opaque >= OPAQUE_PIXELS;
}

const contains = (outer: PsdLayer, inner: PsdLayer) =>
  outer.left <= inner.left + 0.5 &&
  outer.top <= inner.top + 0.5 &&
  outer.left + outer.width >= inner.left + inner.width - 0.5 &&
  outer.top + outer.height >= inner.top + inner.height - 0.5;

export function psdLayerBlurred(layer: PsdLayer, doc: PsdDocument): boolean {
  const stats = layer.pixels;
  return (
    stats !== undefined &&
    stats.detail >= PHOTO_DETAIL &&
    stats.sharpness < BLURRED_SHARPNESS &&
    areaShare(layer, doc) >= BLURRED_MIN_SHARE
  );
}

export function guessPsdKind(doc: PsdDocument): LayoutKind {
  return doc.width / doc.height >= 1.3 ? "spread" : "page";
}

/** One role per layer, in the order of `doc.layers`, for the first `PSD_MAX_LAYERS`. */
export function classifyPsdLayers(doc: PsdDocument): PsdRole[] {
  const layers = doc.layers.slice(0, PSD_MAX_LAYERS);
  const roles: PsdRole[] = layers.map(() => "skip");

  // Photos placed into frames by clipping mask: the layer they are clipped to is the frame.
  const frames = new Set<number>();
  let base = -1;
  for (const [index, layer] of layers.entries()) {
    if (!layer.clipping) base = index;
    else if (base >= 0 && !layer.hidden && layer.content === "pixels") frames.add(base);
  }

  const opaque = layers.map(isOpaque);
  // A layer fully under an opaque one cannot be seen (a photo under its blurred enlargement).
  const covered = layers.map((layer, index) => {
    for (let above = index + 1; above < layers.length; above++) {
      if (opaque[above] && contains(layers[above]!, layer)) return true;
    }
    return false;
  });
  const shown = layers.map(
    (layer, index) =>
      visible(layer) && !layer.clipping && !frames.has(index) && layer.content !== "text" && !covered[index],
  );
  const firstShown = shown.indexOf(true);

  for (const [index, layer] of layers.entries()) {
    if (!visible(layer) || layer.clipping) continue;
    if (frames.has(index)) {
      roles[index] = "photo";
      continue;
    }
    if (layer.content === "text") {
      if (layer.text && layer.text.value.trim() !== "") roles[index] = "text";
      continue;
    }
    if (!shown[index]) continue;
    const bottom = index === firstShown && coversPage(layer, doc);
    const full = layer.opacity >= FULL_OPACITY;
    if (layer.content === "fill") {
      roles[index] = bottom && full ? "background" : "box";
      continue;
    }
    const stats = layer.pixels;
    const photoName = PSD_PHOTO_NAME.test(layer.name);
    if (stats) {
      if (stats.clear >= ART_CLEAR) roles[index] = "decor";
      else if (psdSolidColor(layer) !== undefined) {
        roles[index] = layer.smartObject || photoName ? "photo" : bottom && full ? "background" : "box";
      } else roles[index] = stats.detail >= PHOTO_DETAIL && stats.opaque >= 0.9 ? "photo" : "decor";
      continue;
    }
    const share = areaShare(layer, doc);
    if (bottom) roles[index] = "decor";
    else if (layer.smartObject && share >= SMALL_SMART_SHARE) roles[index] = "photo";
    else if (photoName || share >= LARGE_SHARE) roles[index] = "photo";
    else roles[index] = "decor";
  }
  return roles;
}

/** Refs of the layers that become decorations: their pixels must be fetched. */
export function psdDecorRefs(doc: PsdDocument): number[] {
  const roles = classifyPsdLayers(doc);
  return roles.flatMap((role, index) => (role === "decor" ? [doc.layers[index]!.ref] : []));
}
