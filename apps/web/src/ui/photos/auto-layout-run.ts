import { autoLayoutAlbum, type SmartLayoutChoice } from "@quilmora/application";
import { layoutsForBinding, suggestedPageCount, type Album, type IdFactory } from "@quilmora/domain";
import type { Lang } from "@quilmora/i18n";
import { CREATIVE_CATEGORY, layoutsForStyle, STYLES } from "@quilmora/library";

/** The style names in the library's order; the first is the page's default. */
export const STYLE_NAMES: readonly string[] = [...STYLES.keys()];

export interface WholeAlbumLayout {
  readonly style: string;
  readonly lang: Lang;
  /** None: the suggestion for the photos present now. */
  readonly pages: number | undefined;
  readonly choice: SmartLayoutChoice;
  readonly now: number;
}

/** Every spread planned again from the style's layouts that suit the album's binding. */
export function layOutWholeAlbum(album: Album, input: WholeAlbumLayout, ids: IdFactory): Album {
  const templates = layoutsForBinding(layoutsForStyle(input.style, input.lang), album.spec);
  return autoLayoutAlbum(
    album,
    templates,
    {
      pages: input.pages ?? suggestedPageCount(album.photos.length),
      preferred: STYLES.get(input.style) ?? [],
      seed: input.now % 100_000,
      chapters: input.choice.chapters,
      similar: input.choice.oneOfSimilar ? "one" : "all",
      tones: input.choice.tones,
      onceCategories: [CREATIVE_CATEGORY],
    },
    ids,
  );
}
