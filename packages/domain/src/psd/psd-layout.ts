// A layout of the user's own collection built from a design file's layers.
import type { Background } from "../album/album-types";
import { DEFAULT_CROP, type Element, type TextElement } from "../elements/element-types";
import type { LayoutKind, LayoutTemplate } from "../layout/layout-types";
import { orientationOf } from "../layout/orientation";
import { LAYOUT_NAME_MAX, MY_LAYOUTS_CATEGORY } from "../user-layouts/user-layouts";
import { classifyPsdLayers, guessPsdKind, psdLayerBlurred, psdSolidColor } from "./psd-classify";
import { nearestWeight, pickPsdFont } from "./psd-fonts";
import {
  PSD_MAX_LAYERS,
  type PsdDecorAsset,
  type PsdDocument,
  type PsdFontChoice,
  type PsdFontReplacement,
  type PsdLayer,
  type PsdLayoutReport,
} from "./psd-types";

/** The name of a layout whose file gave no usable name. */
export const PSD_DEFAULT_NAME = "Mẫu từ PSD";

const TEXT_MAX = 2000;
const round3 = (value: number) => Math.round(value * 1000) / 1000;
const clamp = (value: number, min: number, max: number) => Math.min(max, Math.max(min, value));

export interface PsdLayoutOptions {
  readonly id: string;
  readonly name: string;
  /** Guessed from the page shape when absent. */
  readonly kind?: LayoutKind;
  readonly fonts: readonly PsdFontChoice[];
  /** Layer ref to the decoration stored for it. */
  readonly decor?: ReadonlyMap<number, PsdDecorAsset>;
}

export interface PsdLayout {
  readonly template: LayoutTemplate;
  readonly report: PsdLayoutReport;
}

type Box = Pick<Element, "x" | "y" | "w" | "h">;

/** Reading order; blurred backgrounds go last so that the best photo lands in a sharp frame. */
function slotOrder(doc: PsdDocument, photos: readonly number[]): number[] {
  const blurred = (index: number) => psdLayerBlurred(doc.layers[index]!, doc);
  const rowGap = doc.height * 0.02;
  return [...photos].sort((a, b) => {
    const blurA = blurred(a);
    if (blurA !== blurred(b)) return blurA ? 1 : -1;
    const la = doc.layers[a]!;
    const lb = doc.layers[b]!;
    if (Math.abs(la.top - lb.top) > rowGap) return la.top - lb.top;
    return la.left - lb.left;
  });
}

function boxOf(layer: PsdLayer, doc: PsdDocument): Box {
  return {
    x: round3((layer.left / doc.width) * 100),
    y: round3((layer.top / doc.height) * 100),
    w: round3((layer.width / doc.width) * 100),
    h: round3((layer.height / doc.height) * 100),
  };
}

function cleanText(value: string): string {
  return value.replace(/\r\n?/g, "\n").replaceAll("\t", " ").trim().slice(0, TEXT_MAX);
}

function textFromPsd(
  layer: PsdLayer,
  doc: PsdDocument,
  id: string,
  fonts: readonly PsdFontChoice[],
): { element: TextElement; replaced: PsdFontReplacement | null } {
  const text = layer.text!;
  const pick = pickPsdFont(text.font, fonts);
  const turned = Math.abs(Math.abs(text.rotation) - 90) <= 5;
  const sizePx = text.sizePx > 0 ? text.sizePx : 12;
  const value = cleanText(text.value);
  const lines = value.includes("\n");
  const leading = text.leadingPx;
  const lineHeight = lines && leading !== undefined && leading > 0 ? leading / sizePx : 1.2;

  let { x, y, w, h } = boxOf(layer, doc);
  if (turned) {
    // Measured along the line: the box keeps its centre and swaps its sides.
    const cx = ((layer.left + layer.width / 2) / doc.width) * 100;
    const cy = ((layer.top + layer.height / 2) / doc.height) * 100;
    w = (layer.height / doc.width) * 100;
    h = (layer.width / doc.height) * 100;
    x = cx - w / 2;
    y = cy - h / 2;
  }
  // The file's box hugs its glyphs, and a replacement font may run wider.
  let grow = w * 0.08;
  if (text.point && !lines && !turned) {
    const leftRoom = x;
    const rightRoom = 100 - (x + w);
    const room =
      text.align === "center" ? 2 * Math.min(leftRoom, rightRoom) : text.align === "right" ? leftRoom : rightRoom;
    grow = Math.max(grow, Math.min(w * 0.6, Math.max(0, room)));
  }
  if (text.align === "right") x -= grow;
  else if (text.align === "center") x -= grow / 2;
  w += grow;
  if (!turned) {
    x = Math.max(0, x);
    w = Math.min(100, w);
  }

  const element: TextElement = {
    id,
    type: "text",
    x: round3(x),
    y: round3(y),
    w: round3(w),
    h: round3(h),
    rotation: turned ? (text.rotation < 0 ? -90 : 90) : text.rotation,
    opacity: clamp(layer.opacity, 0, 1),
    locked: false,
    text: value,
    font: pick.family,
    size: clamp((sizePx / doc.width) * 100, 0.1, 60),
    color: text.color,
    align: text.align,
    italic: pick.italic || text.fauxItalic,
    weight: text.fauxBold ? Math.max(pick.weight, 700) : pick.weight,
    letterSpacing: clamp(text.tracking / 1000, -0.5, 2),
    lineHeight: clamp(lineHeight, 0.5, 4),
    ...(text.caps ? { caps: true } : {}),
    vertical: false,
    maskSlot: null,
    maskPhotoId: null,
    maskCrop: DEFAULT_CROP,
    maskGrayscale: false,
    maskBrightness: 1,
  };
  return { element, replaced: pick.replaced ? { from: text.font, to: pick.family } : null };
}

/**
 * The layout and what was found, or null when the document has no positive size or no layer yields an element.
 * Element ids are the layout id, "-" and the layer's index, so text blocks can be found again by layer.
 */
export function layoutFromPsd(doc: PsdDocument, options: PsdLayoutOptions): PsdLayout | null {
  if (!(doc.width > 0) || !(doc.height > 0)) return null;
  const { id, fonts, decor } = options;
  const kind = options.kind ?? guessPsdKind(doc);
  const roles = classifyPsdLayers(doc);
  const photos = roles.flatMap((role, index) => (role === "photo" ? [index] : []));
  const order = slotOrder(doc, photos);
  const slotOf = new Map(order.map((index, slot) => [index, slot]));

  let background: Background = { type: "color", color: "#FFFFFF" };
  const elements: Element[] = [];
  const replaced = new Map<string, string>();
  const counts = { photos: 0, blurred: 0, texts: 0, boxes: 0, decor: 0, skipped: 0 };

  for (const [index, role] of roles.entries()) {
    const layer = doc.layers[index]!;
    const elementId = `${id}-${index}`;
    const base = { id: elementId, ...boxOf(layer, doc), rotation: 0, opacity: clamp(layer.opacity, 0, 1) };
    const solid = psdSolidColor(layer);
    if (role === "background" && solid !== undefined) {
      background = { type: "color", color: solid };
    } else if (role === "photo") {
      const blurred = psdLayerBlurred(layer, doc);
      elements.push({
        ...base,
        type: "photo",
        locked: false,
        photoId: null,
        slot: slotOf.get(index)!,
        crop: DEFAULT_CROP,
        shape: "rect",
        blur: blurred ? (layer.pixels!.sharpness < 0.01 ? 2 : 1) : 0,
        grayscale: false,
        brightness: 1,
        border: 0,
        polaroid: false,
        shadow: false,
      });
      counts.photos += 1;
      if (blurred) counts.blurred += 1;
    } else if (role === "box" && solid !== undefined) {
      elements.push({ ...base, type: "box", locked: false, fill: solid, radius: 0, shadow: false });
      counts.boxes += 1;
    } else if (role === "text") {
      const made = textFromPsd(layer, doc, elementId, fonts);
      elements.push(made.element);
      if (made.replaced && !replaced.has(made.replaced.from)) replaced.set(made.replaced.from, made.replaced.to);
      counts.texts += 1;
    } else if (role === "decor" && decor?.has(layer.ref)) {
      const asset = decor.get(layer.ref)!;
      elements.push({
        ...base,
        type: "asset",
        locked: false,
        assetId: asset.assetId,
        name: asset.name,
        ratio: clamp(layer.height / layer.width, 0.01, 100),
        shadow: false,
      });
      counts.decor += 1;
    } else {
      counts.skipped += 1;
    }
  }
  if (elements.length === 0) return null;

  const template: LayoutTemplate = {
    id,
    name: options.name.trim().slice(0, LAYOUT_NAME_MAX).trim() || PSD_DEFAULT_NAME,
    category: MY_LAYOUTS_CATEGORY,
    kind,
    photoCount: order.length,
    background,
    elements,
    slotOrientation: order.map((index) => orientationOf(doc.layers[index]!.width, doc.layers[index]!.height)),
  };
  const fontsReplaced = Array.from(replaced, ([from, to]) => ({ from, to }));
  return { template, report: { kind, ...counts, fontsReplaced } };
}

/** For each font the file names, the indexes of the layers (among the first 600) whose text uses it. */
export function psdFontUses(doc: PsdDocument): Readonly<Record<string, readonly number[]>> {
  const uses = new Map<string, number[]>();
  for (const [index, layer] of doc.layers.slice(0, PSD_MAX_LAYERS).entries()) {
    if (layer.content !== "text" || !layer.text) continue;
    const list = uses.get(layer.text.font);
    if (list) list.push(index);
    else uses.set(layer.text.font, [index]);
  }
  return Object.fromEntries(uses);
}

/**
 * The text blocks of each mapped file font switched to the chosen family; families missing from `faces` are
 * ignored. The very same template when nothing changes.
 */
export function remapTemplateFonts(
  template: LayoutTemplate,
  uses: Readonly<Record<string, readonly number[]>>,
  fontMap: Readonly<Record<string, string>>,
  faces: readonly PsdFontChoice[],
): LayoutTemplate {
  const target = new Map<string, PsdFontChoice>();
  for (const [fileFont, family] of Object.entries(fontMap)) {
    const face = faces.find((candidate) => candidate.family === family);
    if (!face || !Object.hasOwn(uses, fileFont)) continue;
    for (const index of uses[fileFont]!) target.set(`${template.id}-${index}`, face);
  }
  if (target.size === 0) return template;
  let changed = false;
  const elements = template.elements.map((element) => {
    const face = target.get(element.id);
    if (!face || element.type !== "text" || element.font === face.family) return element;
    changed = true;
    return {
      ...element,
      font: face.family,
      weight: nearestWeight(face.weights, element.weight),
      italic: element.italic && face.italic,
    };
  });
  return changed ? { ...template, elements } : template;
}
