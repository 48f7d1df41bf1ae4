import {
  layoutsForBinding,
  MY_LAYOUTS_CATEGORY,
  rankLayouts,
  type Album,
  type AlbumSpec,
  type LayoutPrefs,
  type LayoutTemplate,
} from "@quilmora/domain";

/** The favourites' set in the layout filter. */
export const FAV = "__yeu-thich";
/** The user's own layouts' set. */
export const MY_LAYOUTS = MY_LAYOUTS_CATEGORY;
/** The community library: its browser replaces the list. */
export const COMMUNITY = "__cong-dong";
/** Photo count chips; 5 means five or more. */
export const COUNTS: readonly number[] = Object.freeze([1, 2, 3, 4, 5]);
const MANY = 5;

/** Every layout set, or one of them. Null is "all". */
export type LayoutSet = string | null;

/** The library's categories in the order their first layout comes. */
export function libraryCategories(library: readonly LayoutTemplate[]): string[] {
  return [...new Set(library.map((layout) => layout.category))];
}

/**
 * The library category of the layouts used by the most panes, the first met among equal counts; else the
 * library's first category. Panes of the user's own layouts or of unknown ones count for nothing.
 */
export function initialCategory(album: Album, library: readonly LayoutTemplate[]): string | null {
  const categoryOf = new Map(library.map((layout) => [layout.id, layout.category]));
  const counts = new Map<string, number>();
  for (const spread of album.spreads) {
    for (const pane of spread.panes) {
      const category = pane.layoutId === null ? undefined : categoryOf.get(pane.layoutId);
      if (category !== undefined && category !== MY_LAYOUTS_CATEGORY)
        counts.set(category, (counts.get(category) ?? 0) + 1);
    }
  }
  let best: string | null = null;
  let most = 0;
  // Map order is first-seen order, so a later category wins only with strictly more panes.
  for (const [category, count] of counts) {
    if (count > most) {
      best = category;
      most = count;
    }
  }
  return best ?? libraryCategories(library)[0] ?? null;
}

/** The user's layouts, then the library's, without those whose photos cross the fold of a sheet-bound album. */
export function usableLayouts(
  custom: readonly LayoutTemplate[],
  library: readonly LayoutTemplate[],
  spec: AlbumSpec,
): readonly LayoutTemplate[] {
  return layoutsForBinding([...custom, ...library], spec);
}

/** The library categories that have usable layouts, the user's own category aside. */
export function offeredCategories(usable: readonly LayoutTemplate[]): string[] {
  return [...new Set(usable.map((layout) => layout.category))].filter((category) => category !== MY_LAYOUTS);
}

/** The set that applies: a remembered category no longer offered counts as all. */
export function shownSet(set: LayoutSet, offered: readonly string[]): LayoutSet {
  if (set === null || set === FAV || set === MY_LAYOUTS || set === COMMUNITY) return set;
  return offered.includes(set) ? set : null;
}

export interface LayoutGroups {
  readonly page: readonly LayoutTemplate[];
  readonly spread: readonly LayoutTemplate[];
}

/** The layouts of the chosen set and photo count, ranked, one-page layouts apart from two-page ones. */
export function shownLayouts(
  usable: readonly LayoutTemplate[],
  prefs: LayoutPrefs,
  set: LayoutSet,
  count: number | null,
): LayoutGroups {
  const own = new Set(prefs.custom.map((layout) => layout.id));
  const favorites = new Set(prefs.favorites);
  const inSet = (layout: LayoutTemplate) => {
    if (set === null) return true;
    if (set === FAV) return favorites.has(layout.id);
    if (set === MY_LAYOUTS) return own.has(layout.id);
    return layout.category === set && !own.has(layout.id);
  };
  const withCount = (layout: LayoutTemplate) =>
    count === null || (count >= MANY ? layout.photoCount >= MANY : layout.photoCount === count);
  const ranked = rankLayouts(
    usable.filter((layout) => inSet(layout) && withCount(layout)),
    prefs,
  );
  return {
    page: ranked.filter((layout) => layout.kind === "page"),
    spread: ranked.filter((layout) => layout.kind === "spread"),
  };
}
