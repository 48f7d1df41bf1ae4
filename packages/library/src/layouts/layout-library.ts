import { isPhotoOnly, shownForInterface, type LayoutTemplate } from "@quilmora/domain";
import { BASIC_LAYOUTS } from "./basic-set";
import { BREATHING_LAYOUTS } from "./breathing-set";
import { CREATIVE_LAYOUTS } from "./creative-set";
import { twinArtLang } from "./english-twins";
import { LINKED_SPREAD_LAYOUTS } from "./linked-spread-set";
import { PHOTO_ONLY_SET } from "./photos-only-set";
import { withTextLang } from "./text-lang";
import { WHITE_BORDER_LAYOUTS } from "./white-border-set";

/** Every built-in template, in the order the layout browser lists them. */
export const LAYOUTS: readonly LayoutTemplate[] = Object.freeze(
  [
    ...BASIC_LAYOUTS,
    ...WHITE_BORDER_LAYOUTS,
    ...PHOTO_ONLY_SET,
    ...LINKED_SPREAD_LAYOUTS,
    ...BREATHING_LAYOUTS,
    ...CREATIVE_LAYOUTS,
  ].map((template) => withTextLang(template, twinArtLang)),
);

export function layoutById(id: string): LayoutTemplate | undefined {
  return LAYOUTS.find((template) => template.id === id);
}

/** What the layout browser lists for an interface language: the English one hides Vietnamese sample text. */
export function layoutsForInterface(ui: string): LayoutTemplate[] {
  return LAYOUTS.filter((template) => shownForInterface(template.textLang, ui));
}

/** Templates of nothing but sharp photos: for dropping several photos at once and for switching layouts. */
export const PHOTO_ONLY_LAYOUTS: readonly LayoutTemplate[] = Object.freeze(LAYOUTS.filter(isPhotoOnly));
