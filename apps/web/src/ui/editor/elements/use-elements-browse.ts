import type { Album } from "@quilmora/domain";
import type { Lang } from "@quilmora/i18n";
import { LAYOUTS } from "@quilmora/library";
import { useState } from "react";
import { initialCategory, type LayoutSet } from "./layout-list";

/** Typography art shown at a time. */
export const TYPO_PAGE = 40;
/** "All" in the ornament and background theme lists. */
export const ALL = "";

export interface ElementsBrowse {
  readonly layoutSet: LayoutSet;
  /** None, or 1 to 5 where 5 means five or more. */
  readonly photoCount: number | null;
  readonly typoGroup: string;
  readonly typoShown: number;
  readonly ornamentGroup: string;
  /** A background goes to both pages of a two-page spread. */
  readonly bgBoth: boolean;
  readonly bgTheme: string;
}

export function initialBrowse(album: Album, lang: Lang): ElementsBrowse {
  return {
    layoutSet: initialCategory(album, LAYOUTS),
    photoCount: null,
    typoGroup: lang === "en" ? "quilmora-tieng-anh" : "cuoi",
    typoShown: TYPO_PAGE,
    ornamentGroup: ALL,
    bgBoth: false,
    bgTheme: ALL,
  };
}

export interface UseElementsBrowse {
  readonly browse: ElementsBrowse;
  change(patch: Partial<ElementsBrowse>): void;
}

/**
 * The element browsers' filters, created once when the editor opens and kept while the tabs switch, so a user
 * who leaves a tab finds it as it was.
 */
export function useElementsBrowse(album: Album, lang: Lang): UseElementsBrowse {
  const [browse, setBrowse] = useState(() => initialBrowse(album, lang));
  const [change] = useState(() => (patch: Partial<ElementsBrowse>) => setBrowse((now) => ({ ...now, ...patch })));
  return { browse, change };
}
