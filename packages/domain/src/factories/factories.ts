import type { IdFactory } from "../edit/edit-types";
import { baseDefaults } from "../elements/element-basics";
import {
  DEFAULT_CROP,
  type BoxElement,
  type DecorElement,
  type DesignElement,
  type PhotoElement,
  type QrElement,
  type TextElement,
  type TypoElement,
} from "../elements/element-types";
import type { TextInit } from "../elements/text-init";

/**
 * New elements with their defaults. Positions are percent of the pane; `paneAspect` (the pane's width / height)
 * turns a height given in percent of the width into percent of the height, so each element keeps its real
 * proportions on the page.
 */

const DEFAULT_LINE_HEIGHT = 1.15;
const DARK_INK = "#1D1D1F";

/** A text's height before the renderer measures it: every line at its font size and line height. */
export function estimatedTextHeight(init: Pick<TextInit, "text" | "size" | "lineHeight">, paneAspect: number): number {
  const lines = init.text.split("\n").length;
  return lines * init.size * (init.lineHeight ?? DEFAULT_LINE_HEIGHT) * paneAspect;
}

export function newPhoto(id: string, photoId: string | null, x: number, y: number, w: number, h: number): PhotoElement {
  return {
    id,
    type: "photo",
    x,
    y,
    w,
    h,
    ...baseDefaults(),
    photoId,
    slot: 0,
    crop: DEFAULT_CROP,
    shape: "rect",
    blur: 0,
    grayscale: false,
    brightness: 1,
    border: 0,
    polaroid: false,
    shadow: false,
  };
}

function textElement(
  id: string,
  init: Omit<TextInit, "w">,
  box: Pick<TextElement, "x" | "y" | "w" | "h">,
  align: TextElement["align"],
): TextElement {
  return {
    id,
    type: "text",
    ...box,
    ...baseDefaults(),
    text: init.text,
    font: init.font,
    size: init.size,
    color: init.color,
    align,
    italic: init.italic ?? false,
    weight: init.weight ?? 400,
    letterSpacing: init.letterSpacing ?? 0,
    lineHeight: init.lineHeight ?? DEFAULT_LINE_HEIGHT,
    vertical: false,
    maskSlot: null,
    maskPhotoId: null,
    maskCrop: DEFAULT_CROP,
    maskGrayscale: false,
    maskBrightness: 1,
    ...(init.caps === true ? { caps: true } : {}),
    ...(init.paraSpacing ? { paraSpacing: init.paraSpacing } : {}),
  };
}

/** A text centred across the page, a little above the middle. */
export function newText(id: string, init: TextInit, paneAspect: number): TextElement {
  const w = init.w;
  const h = estimatedTextHeight(init, paneAspect);
  return textElement(id, init, { x: (100 - w) / 2, y: Math.max(4, 45 - h / 2), w, h }, init.align ?? "center");
}

/**
 * A text where the user clicked with the text tool: it reaches towards the page's right edge (a long text
 * wraps), and its first line sits on the click.
 */
export function newTextAt(
  id: string,
  init: Omit<TextInit, "w">,
  paneAspect: number,
  x: number,
  y: number,
): TextElement {
  const w = Math.max(12, Math.min(70, 96 - x));
  const line = init.size * (init.lineHeight ?? DEFAULT_LINE_HEIGHT) * paneAspect;
  const box = {
    x: Math.max(0, Math.min(x, 100 - w)),
    y: Math.max(0, y - line / 2),
    w,
    h: estimatedTextHeight(init, paneAspect),
  };
  return textElement(id, init, box, init.align ?? "left");
}

/**
 * Lines in different fonts (a text pair) stacked and centred on the page, moving as one group. The group id is
 * drawn first, then one id per line; `gap` is percent of the pane height.
 */
export function newTextGroup(ids: IdFactory, lines: readonly TextInit[], paneAspect: number, gap = 1.5): TextElement[] {
  const groupId = ids();
  const texts = lines.map((line) => ({ ...newText(ids(), line, paneAspect), groupId }));
  const total = texts.reduce((sum, text) => sum + text.h, 0) + gap * (texts.length - 1);
  let y = Math.max(4, 50 - total / 2);
  return texts.map((text) => {
    const placed = { ...text, y };
    y += text.h + gap;
    return placed;
  });
}

export function newTypo(id: string, assetId: string, ratio: number, paneAspect: number, color = DARK_INK): TypoElement {
  const h = 64 * ratio * paneAspect;
  return { id, type: "typo", x: 18, y: 50 - h / 2, w: 64, h, ...baseDefaults(), assetId, color, ratio };
}

/** A QR code, square on the page. */
export function newQr(
  id: string,
  url: string,
  matrix: { readonly size: number; readonly modules: string },
  paneAspect: number,
): QrElement {
  const h = 22 * paneAspect;
  return {
    id,
    type: "qr",
    x: 39,
    y: 50 - h / 2,
    w: 22,
    h,
    ...baseDefaults(),
    url: url.trim(),
    size: matrix.size,
    modules: matrix.modules,
    color: DARK_INK,
    bg: "#FFFFFF",
    ratio: 1,
  };
}

export function newDecor(id: string, assetId: string, w: number, h: number): DecorElement {
  return { id, type: "decor", x: 50 - w / 2, y: 50 - h / 2, w, h, ...baseDefaults(), assetId, shadow: false };
}

export function newBox(id: string, fill: string): BoxElement {
  return { id, type: "box", x: 30, y: 30, w: 40, h: 40, ...baseDefaults(), fill, radius: 0, shadow: false };
}

export function newDesign(
  id: string,
  designId: string,
  ratio: number,
  paneAspect: number,
  color = "#3A3632",
  accent = "#8C7A5B",
): DesignElement {
  const w = 42;
  const h = w * ratio * paneAspect;
  return {
    id,
    type: "design",
    x: 50 - w / 2,
    y: 50 - h / 2,
    w,
    h,
    ...baseDefaults(),
    designId,
    fields: {},
    color,
    accent,
    ratio,
  };
}
