// The user's own layout library: saved layouts, favourites and how often each layout was used.
import type { Pane } from "../album/album-types";
import type { Element } from "../elements/element-types";
import type { LayoutTemplate, SlotOrientation } from "../layout/layout-types";
import { orientationOf } from "../layout/orientation";

/** The category of the user's saved layouts, and the name of one saved without a name. */
export const MY_LAYOUTS_CATEGORY = "Mẫu của tôi";

export interface LayoutUsage {
  readonly count: number;
  /** Time of the last use, ms. */
  readonly last: number;
}

export interface LayoutPrefs {
  /** Newest first. */
  readonly custom: readonly LayoutTemplate[];
  /** In the order they were marked. */
  readonly favorites: readonly string[];
  readonly usage: Readonly<Record<string, LayoutUsage>>;
}

export const EMPTY_LAYOUT_PREFS: LayoutPrefs = Object.freeze({
  custom: Object.freeze([]),
  favorites: Object.freeze([]),
  usage: Object.freeze({}),
});

export const CUSTOM_LAYOUTS_MAX = 300;
export const FAVORITES_MAX = 500;
export const LAYOUT_NAME_MAX = 80;
/** The most elements and slots a stored layout may hold. */
export const LAYOUT_ELEMENTS_MAX = 200;
export const LAYOUT_SLOTS_MAX = 60;
/** Layouts whose use is remembered. */
export const USAGE_KEEP = 200;
/** Uses from which a layout counts as frequently used. */
export const FREQUENT_MIN = 2;

export const MY_LAYOUTS_FULL_NOTE = "Mẫu của tôi đã đủ 300 mẫu. Xoá bớt mẫu cũ rồi lưu lại.";
export const FAVORITES_FULL_NOTE = "Đã có 500 mẫu yêu thích. Bỏ yêu thích bớt mẫu cũ rồi thử lại.";

const layoutName = (name: string) => name.trim().slice(0, LAYOUT_NAME_MAX);

/** Album values are plain data, so a JSON round trip is a deep copy. */
const copyOf = <T>(value: T): T => JSON.parse(JSON.stringify(value)) as T;

/** Own entries only: a layout id such as "constructor" must not find the object's prototype. */
const usageOf = (prefs: LayoutPrefs, id: string): LayoutUsage | undefined =>
  Object.hasOwn(prefs.usage, id) ? prefs.usage[id] : undefined;

/**
 * A pane as a reusable layout: slots renumbered from 0 in stacking order, photos taken out, each slot shaped
 * after its first photo frame. Null for an empty pane, and for one that a stored layout could not hold.
 */
export function templateFromPane(pane: Pane, aspect: number, id: string, name: string): LayoutTemplate | null {
  if (pane.elements.length === 0 || pane.elements.length > LAYOUT_ELEMENTS_MAX) return null;
  const slots = new Map<number, number>();
  const slotOf = (slot: number) => {
    let renumbered = slots.get(slot);
    if (renumbered === undefined) {
      renumbered = slots.size;
      slots.set(slot, renumbered);
    }
    return renumbered;
  };
  const orientation: (SlotOrientation | undefined)[] = [];
  const elements = pane.elements.map((original, index): Element => {
    const element = { ...copyOf(original), id: `${id}-${index}` };
    if (element.type === "photo") {
      const slot = slotOf(element.slot);
      orientation[slot] ??= orientationOf(element.w * aspect, element.h);
      return { ...element, slot, photoId: null };
    }
    if (element.type === "text") {
      const maskSlot = element.maskSlot === null ? null : slotOf(element.maskSlot);
      return { ...element, maskSlot, maskPhotoId: null };
    }
    return element;
  });
  if (slots.size > LAYOUT_SLOTS_MAX) return null;
  return {
    id,
    name: layoutName(name) || MY_LAYOUTS_CATEGORY,
    category: MY_LAYOUTS_CATEGORY,
    kind: pane.side === "full" ? "spread" : "page",
    photoCount: slots.size,
    background: copyOf(pane.background),
    elements,
    slotOrientation: Array.from({ length: slots.size }, (_, slot) => orientation[slot] ?? "square"),
  };
}

/** Why the change cannot be made (a limit is reached), or null when it can. */
export function layoutLimitNote(prefs: LayoutPrefs, change: "save" | "favorite", layoutId: string): string | null {
  if (change === "save") {
    const replaces = prefs.custom.some((layout) => layout.id === layoutId);
    return replaces || prefs.custom.length < CUSTOM_LAYOUTS_MAX ? null : MY_LAYOUTS_FULL_NOTE;
  }
  const unmarks = prefs.favorites.includes(layoutId);
  return unmarks || prefs.favorites.length < FAVORITES_MAX ? null : FAVORITES_FULL_NOTE;
}

/** Unmarks a favourite, or marks it last; past the limit the same value (see `layoutLimitNote`). */
export function toggleFavorite(prefs: LayoutPrefs, layoutId: string): LayoutPrefs {
  if (prefs.favorites.includes(layoutId)) {
    return { ...prefs, favorites: prefs.favorites.filter((id) => id !== layoutId) };
  }
  if (layoutLimitNote(prefs, "favorite", layoutId)) return prefs;
  return { ...prefs, favorites: [...prefs.favorites, layoutId] };
}

/** Counts one use; only the most recently used layouts keep their statistics. */
export function recordLayoutUse(prefs: LayoutPrefs, layoutId: string, now: number): LayoutPrefs {
  const count = (usageOf(prefs, layoutId)?.count ?? 0) + 1;
  let entries = Object.entries({ ...prefs.usage, [layoutId]: { count, last: now } });
  if (entries.length > USAGE_KEEP) {
    entries = entries.sort(([, a], [, b]) => b.last - a.last).slice(0, USAGE_KEEP);
  }
  return { ...prefs, usage: Object.fromEntries(entries) };
}

/**
 * Puts the layout first, replacing one of the same id. Only the fields of a stored user layout are kept; past
 * the limit the same value (see `layoutLimitNote`).
 */
export function addCustomLayout(prefs: LayoutPrefs, template: LayoutTemplate): LayoutPrefs {
  if (layoutLimitNote(prefs, "save", template.id)) return prefs;
  const { grid: _grid, textLang: _textLang, ...layout } = template;
  const saved = { ...layout, name: layoutName(layout.name) || MY_LAYOUTS_CATEGORY };
  return { ...prefs, custom: [saved, ...prefs.custom.filter((other) => other.id !== template.id)] };
}

/** A blank name changes nothing. */
export function renameCustomLayout(prefs: LayoutPrefs, id: string, name: string): LayoutPrefs {
  const next = layoutName(name);
  const index = prefs.custom.findIndex((layout) => layout.id === id);
  if (next === "" || index < 0 || prefs.custom[index]!.name === next) return prefs;
  return { ...prefs, custom: prefs.custom.map((layout, i) => (i === index ? { ...layout, name: next } : layout)) };
}

export function removeCustomLayout(prefs: LayoutPrefs, id: string): LayoutPrefs {
  const known =
    prefs.custom.some((layout) => layout.id === id) || prefs.favorites.includes(id) || usageOf(prefs, id) !== undefined;
  if (!known) return prefs;
  const { [id]: _removed, ...usage } = prefs.usage;
  return {
    custom: prefs.custom.filter((layout) => layout.id !== id),
    favorites: prefs.favorites.filter((favorite) => favorite !== id),
    usage,
  };
}

export function isFrequent(prefs: LayoutPrefs, layoutId: string): boolean {
  return (usageOf(prefs, layoutId)?.count ?? 0) >= FREQUENT_MIN;
}

/**
 * Favourites first in the order they were marked, then frequently used layouts (more uses, then more recent
 * first), then the rest; ties keep the list's order.
 */
export function rankLayouts<T extends { readonly id: string }>(list: readonly T[], prefs: LayoutPrefs): T[] {
  const favorite = new Map(prefs.favorites.map((id, index) => [id, index]));
  const group = (id: string) => (favorite.has(id) ? 0 : isFrequent(prefs, id) ? 1 : 2);
  return list
    .map((item, index) => ({ item, index, group: group(item.id) }))
    .sort((a, b) => {
      if (a.group !== b.group) return a.group - b.group;
      if (a.group === 0) return favorite.get(a.item.id)! - favorite.get(b.item.id)!;
      if (a.group === 1) {
        const ua = usageOf(prefs, a.item.id)!;
        const ub = usageOf(prefs, b.item.id)!;
        if (ua.count !== ub.count) return ub.count - ua.count;
        if (ua.last !== ub.last) return ub.last - ua.last;
      }
      return a.index - b.index;
    })
    .map(({ item }) => item);
}
