import type { BoxElement, Element, PhotoElement, TextElement } from "../elements/element-types";
import { DEFAULT_CROP } from "../elements/element-types";
import { baseDefaults } from "../elements/element-basics";
import { orientationOf } from "../layout/orientation";
import type { LayoutTemplate, SlotOrientation } from "../layout/layout-types";
import type { GridNode, GridPhotoCell, GridSpec, GridText } from "./grid-types";

export interface ResolvedGrid {
  readonly elements: Element[];
  readonly slotOrientation: SlotOrientation[];
  readonly photoCount: number;
}

const DEFAULT_LINE_HEIGHT = 1.25;
const DEFAULT_INK = "#1D1D1F";

interface Rect {
  readonly x: number;
  readonly y: number;
  readonly w: number;
  readonly h: number;
}

const round3 = (value: number) => Math.round(value * 1000) / 1000;

/** Whether a slot's orientation came from an unblurred element, which then wins over blurred copies. */
interface SlotShape {
  readonly orientation: SlotOrientation;
  readonly sharp: boolean;
}

/**
 * The grid laid out on a pane of width / height `aspect`, in true units (height 1), then converted to percent of
 * the pane. Elements come in drawing order: panels behind, the cells in tree order, the other panels, floating
 * photos, floating texts; ids are the prefix and a counter.
 */
export function resolveGrid(spec: GridSpec, aspect: number, prefix = "g"): ResolvedGrid {
  const W = aspect;
  const H = 1;
  const short = Math.min(W, H);
  const margin = typeof spec.margin === "number" ? { x: spec.margin, y: spec.margin } : spec.margin;
  const mx = margin.x * short;
  const my = margin.y * short;
  const elements: Element[] = [];
  const slots = new Map<number, SlotShape>();
  let counter = 0;
  const nextId = () => `${prefix}${counter++}`;

  const percent = (rect: Rect) => ({
    x: round3((rect.x / W) * 100),
    y: round3((rect.y / H) * 100),
    w: round3((rect.w / W) * 100),
    h: round3((rect.h / H) * 100),
  });
  const noteSlot = (slot: number, w: number, h: number, sharp: boolean) => {
    const known = slots.get(slot);
    if (!known || (sharp && !known.sharp)) slots.set(slot, { orientation: orientationOf(w, h), sharp });
  };
  const textHeight = (text: GridText) =>
    text.text.split("\n").length * text.size * short * (text.lineHeight ?? DEFAULT_LINE_HEIGHT);
  const textElement = (text: GridText, rect: Rect, rotation = 0): TextElement => ({
    ...baseDefaults(),
    ...percent(rect),
    id: nextId(),
    rotation,
    type: "text",
    text: text.text,
    font: text.font,
    size: round3(((text.size * short) / W) * 100),
    color: text.color ?? DEFAULT_INK,
    align: text.align ?? "center",
    italic: text.italic ?? false,
    weight: text.weight ?? 400,
    letterSpacing: text.letterSpacing ?? 0,
    lineHeight: text.lineHeight ?? DEFAULT_LINE_HEIGHT,
    vertical: false,
    maskSlot: null,
    maskPhotoId: null,
    maskCrop: DEFAULT_CROP,
    maskGrayscale: false,
    maskBrightness: 1,
    ...(text.caps !== undefined ? { caps: text.caps } : {}),
    ...(text.shadow !== undefined ? { shadow: text.shadow } : {}),
  });
  const photoCell = (cell: GridPhotoCell, rect: Rect): PhotoElement => {
    const blur = cell.blur ?? 0;
    noteSlot(cell.slot, rect.w, rect.h, blur === 0);
    return {
      ...baseDefaults(),
      ...percent(rect),
      id: nextId(),
      type: "photo",
      photoId: null,
      slot: cell.slot,
      crop: { ...DEFAULT_CROP, ...cell.crop },
      shape: cell.shape ?? "rect",
      blur,
      grayscale: false,
      brightness: cell.brightness ?? 1,
      border: 0,
      polaroid: false,
      shadow: false,
    };
  };

  const layout = (node: GridNode, rect: Rect): void => {
    if ("slot" in node) {
      elements.push(photoCell(node, rect));
      return;
    }
    if ("text" in node) {
      const h = textHeight(node.text);
      elements.push(textElement(node.text, { x: rect.x, y: rect.y + (rect.h - h) / 2, w: rect.w, h }));
      return;
    }
    if ("space" in node) return;
    const across = "row" in node;
    const children = across ? node.row : node.col;
    if (children.length === 0) return;
    const pad = (node.pad ?? 0) * short;
    const box: Rect = {
      x: rect.x + pad,
      y: rect.y + pad,
      w: Math.max(0, rect.w - 2 * pad),
      h: Math.max(0, rect.h - 2 * pad),
    };
    const gap = (node.gap ?? spec.gutter) * short;
    const sizes = node.sizes && node.sizes.length === children.length ? node.sizes : children.map(() => 1);
    const total = sizes.reduce((a, b) => a + b, 0) || 1;
    const length = across ? box.w : box.h;
    const free = Math.max(0, length - gap * (children.length - 1));
    let at = across ? box.x : box.y;
    children.forEach((child, i) => {
      const size = (free * sizes[i]!) / total;
      layout(child, across ? { x: at, y: box.y, w: size, h: box.h } : { x: box.x, y: at, w: box.w, h: size });
      at += size + gap;
    });
  };

  const panel = (p: NonNullable<GridSpec["panels"]>[number]): BoxElement => ({
    ...baseDefaults(),
    id: nextId(),
    type: "box",
    x: round3(p.x * 100),
    y: round3(p.y * 100),
    w: round3(p.w * 100),
    h: round3(p.h * 100),
    opacity: p.opacity ?? 1,
    fill: p.fill,
    radius: 0,
    shadow: false,
  });

  const panels = spec.panels ?? [];
  for (const p of panels) if (p.behind) elements.push(panel(p));
  layout(spec.root, { x: mx, y: my, w: W - 2 * mx, h: H - 2 * my });
  for (const p of panels) if (!p.behind) elements.push(panel(p));
  for (const layer of spec.layers ?? []) {
    const w = layer.w * short;
    const h = w / layer.ratio;
    noteSlot(layer.slot, w, h, true);
    elements.push({
      ...baseDefaults(),
      ...percent({ x: layer.cx * W - w / 2, y: layer.cy * H - h / 2, w, h }),
      id: nextId(),
      type: "photo",
      rotation: layer.rotation ?? 0,
      photoId: null,
      slot: layer.slot,
      crop: DEFAULT_CROP,
      shape: layer.shape ?? "rect",
      blur: 0,
      grayscale: false,
      brightness: 1,
      border: round3((((layer.border ?? 0) * short) / W) * 100),
      polaroid: layer.polaroid ?? false,
      shadow: layer.shadow ?? false,
    });
  }
  for (const floating of spec.texts ?? []) {
    const w = floating.w * short;
    const h = textHeight(floating.text);
    const rect = { x: floating.cx * W - w / 2, y: floating.cy * H - h / 2, w, h };
    elements.push(textElement(floating.text, rect, floating.rotation ?? 0));
  }

  const photoCount = slots.size === 0 ? 0 : Math.max(...slots.keys()) + 1;
  const slotOrientation = Array.from({ length: photoCount }, (_, slot) => slots.get(slot)?.orientation ?? "square");
  return { elements, slotOrientation, photoCount };
}

/**
 * The template with its grid resolved for a pane of width / height `aspect`; ordinary templates, and an aspect
 * that is not a positive finite number, come back unchanged.
 */
export function layoutForAspect(template: LayoutTemplate, aspect: number): LayoutTemplate {
  if (!template.grid || !(Number.isFinite(aspect) && aspect > 0)) return template;
  const resolved = resolveGrid(template.grid, aspect, `${template.id}-`);
  return { ...template, ...resolved };
}
