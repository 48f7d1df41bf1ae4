import { autoLayoutAlbum, type SmartLayoutChoice } from "@quilmora/application";
import {
  countBucket,
  layoutsForBinding,
  safeFilePart,
  suggestedPageCount,
  type Album,
  type CountBucket,
  type IdFactory,
} from "@quilmora/domain";
import { t, type Lang } from "@quilmora/i18n";
import { CREATIVE_CATEGORY, layoutsForStyle, STYLES } from "@quilmora/library";

/** The style names in the library's order; the first is the page's default. */
export const STYLE_NAMES: readonly string[] = [...STYLES.keys()];

/** A style's name in the interface language; a style the page does not know keeps its own name. */
export function styleLabel(name: string): string {
  switch (name) {
    case "Cơ bản tinh tế":
      return t("Cơ bản tinh tế");
    case "Chỉ ảnh":
      return t("Chỉ ảnh");
    case "Viền trắng tinh tế":
      return t("Viền trắng tinh tế");
    case "Liền hai trang":
      return t("Liền hai trang");
    case "Tạp chí cưới":
      return t("Tạp chí cưới");
    case "Lễ ăn hỏi":
      return t("Lễ ăn hỏi");
    case "Hiện đại":
      return t("Hiện đại");
    case "Cưới sang trọng":
      return t("Cưới sang trọng");
    case "Tối giản":
      return t("Tối giản");
    case "Tạp chí":
      return t("Tạp chí");
    case "Sổ lưu niệm":
      return t("Sổ lưu niệm");
    case "Phá cách":
      return t("Phá cách");
    default:
      return name;
  }
}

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

/** What the usage count learns of an automatic layout: the style as a plain id, and the page count's bucket. */
export function autoLayoutProps(style: string, laidOut: Album): { style: string; pages: CountBucket } {
  return {
    style: safeFilePart(style).toLowerCase() || "style",
    pages: countBucket(laidOut.spreads.length * 2),
  };
}
