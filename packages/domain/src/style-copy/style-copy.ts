import type { Album } from "../album/album-types";
import type { ElementPath } from "../edit/edit-types";
import { findElement, updateElement, type ElementPatch } from "../edit/element-edits";
import { TYPO_ORIGINAL_COLOR, type Element, type ElementType } from "../elements/element-types";

/** The fields that make up the look of each kind, never its content or place. */
export const STYLE_KEYS = {
  photo: [
    "opacity",
    "shape",
    "border",
    "polaroid",
    "shadow",
    "blur",
    "grayscale",
    "brightness",
    "contrast",
    "saturation",
    "warmth",
  ],
  text: [
    "opacity",
    "font",
    "size",
    "color",
    "align",
    "italic",
    "weight",
    "letterSpacing",
    "lineHeight",
    "caps",
    "paraSpacing",
  ],
  typo: ["opacity", "color", "metal", "shadow", "glow"],
  decor: ["opacity", "shadow"],
  box: ["opacity", "fill", "radius", "shadow"],
  design: ["opacity", "color", "accent", "shadow"],
  asset: ["opacity", "shadow"],
  qr: ["opacity", "color", "bg"],
} as const satisfies Record<ElementType, readonly string[]>;

export type StyleValue = string | number | boolean | null;

/** A style taken from one element, with the real width of its pane so that pane-relative sizes can be rescaled. */
export interface CopiedStyle {
  readonly from: ElementType;
  readonly paneWidthMm: number;
  readonly values: Readonly<Record<string, StyleValue>>;
}

/** Stands in for optional fields that older albums lack, so a paste makes the target look exactly like the source. */
const ABSENT_STYLE: Readonly<Record<string, StyleValue>> = {
  caps: false,
  contrast: 1,
  saturation: 1,
  warmth: 0,
  paraSpacing: 0,
  shadow: false,
  glow: false,
  metal: null,
};

/**
 * Percent-of-pane-width fields and the range the album schema allows them: a size rescaled from a whole
 * spread onto one page doubles, and past these bounds every later save of the album would be refused.
 */
const PANE_RELATIVE: Readonly<Record<string, readonly [number, number]>> = {
  size: [0.1, 60],
  border: [0, 20],
  blur: [0, 20],
  radius: [0, Number.POSITIVE_INFINITY],
};

/** Font sizes the album schema accepts (percent of the pane width). */
export const TEXT_SIZE_LIMITS = { min: PANE_RELATIVE.size![0], max: PANE_RELATIVE.size![1] } as const;

const INK_KINDS: ReadonlySet<ElementType> = new Set(["text", "typo", "design"]);

const styleKeysOf = (kind: ElementType): readonly string[] => STYLE_KEYS[kind];

const fieldsOf = (element: Element) => element as unknown as Readonly<Record<string, StyleValue | undefined>>;

export function copyStyle(element: Element, paneWidthMm: number): CopiedStyle {
  const fields = fieldsOf(element);
  const values: Record<string, StyleValue> = {};
  for (const key of styleKeysOf(element.type)) values[key] = fields[key] ?? ABSENT_STYLE[key] ?? null;
  return { from: element.type, paneWidthMm, values };
}

function paneWidthAt(album: Album, path: ElementPath): number | undefined {
  const spread = album.spreads.find((candidate) => candidate.id === path.spreadId);
  const pane = spread?.panes.find((candidate) => candidate.id === path.paneId);
  if (!pane) return undefined;
  return pane.side === "full" ? 2 * album.spec.pageWidthMm : album.spec.pageWidthMm;
}

export function copyStyleAt(album: Album, path: ElementPath): CopiedStyle | null {
  const element = findElement(album, path);
  const width = paneWidthAt(album, path);
  return element && width !== undefined ? copyStyle(element, width) : null;
}

function rescaled(key: string, value: StyleValue, scale: number): StyleValue {
  const range = PANE_RELATIVE[key];
  if (!range || typeof value !== "number") return value;
  const scaled = Math.round(value * scale * 10_000) / 10_000;
  return Math.min(range[1], Math.max(range[0], scaled));
}

/**
 * The element's percent-of-pane-width fields for a pane `scale` times narrower than its own (2 from a whole spread
 * onto one page), held to the schema's ranges; the same element when none changes.
 */
export function rescalePaneRelative<E extends Element>(element: E, scale: number): E {
  let next: Record<string, unknown> | null = null;
  for (const key of Object.keys(PANE_RELATIVE)) {
    const value: unknown = Reflect.get(element, key);
    if (typeof value !== "number") continue;
    const scaled = rescaled(key, value, scale);
    if (scaled !== value) (next ??= { ...element })[key] = scaled;
  }
  return (next ?? element) as E;
}

/** The fields a paste of `style` sets on an element of `kind`. */
export function styleFor(kind: ElementType, style: CopiedStyle, scale = 1): Record<string, StyleValue> {
  const { values } = style;
  if (kind === style.from) {
    const patch: Record<string, StyleValue> = {};
    for (const [key, value] of Object.entries(values)) patch[key] = rescaled(key, value, scale);
    return patch;
  }
  const keys = styleKeysOf(kind);
  const patch: Record<string, StyleValue> = {};
  if (typeof values.opacity === "number") patch.opacity = values.opacity;
  if (keys.includes("shadow") && typeof values.shadow === "boolean") patch.shadow = values.shadow;
  const color = values.color;
  // "original" keeps an art's own colours: there is no ink to carry over.
  if (INK_KINDS.has(kind) && INK_KINDS.has(style.from) && typeof color === "string" && color !== TYPO_ORIGINAL_COLOR) {
    patch.color = color;
    // A metallic fill would hide the pasted colour.
    if (kind === "typo") patch.metal = null;
  }
  return patch;
}

export function applyStyle(element: Element, style: CopiedStyle, paneWidthMm: number): Element {
  const scale = style.paneWidthMm > 0 && paneWidthMm > 0 ? style.paneWidthMm / paneWidthMm : 1;
  const patch = styleFor(element.type, style, scale);
  const fields = fieldsOf(element);
  const changes = Object.entries(patch).some(([key, value]) => {
    const current = fields[key];
    if (current === undefined) return !(key in ABSENT_STYLE && ABSENT_STYLE[key] === value);
    return current !== value;
  });
  return changes ? ({ ...element, ...patch } as Element) : element;
}

export interface StylePaste {
  readonly album: Album;
  /** Elements whose look actually changed. */
  readonly changed: number;
  /** At least one changed element was of another kind than the source, so only shared fields were pasted. */
  readonly partial: boolean;
}

export function pasteStyle(album: Album, paths: readonly ElementPath[], style: CopiedStyle): StylePaste {
  let next = album;
  let changed = 0;
  let partial = false;
  for (const path of paths) {
    const element = findElement(next, path);
    const width = paneWidthAt(next, path);
    if (!element || width === undefined) continue;
    const styled = applyStyle(element, style, width);
    if (styled === element) continue;
    const { id: _id, type: _type, ...patch } = styled;
    next = updateElement(next, path, patch as ElementPatch);
    changed += 1;
    if (element.type !== style.from) partial = true;
  }
  return { album: next, changed, partial };
}
