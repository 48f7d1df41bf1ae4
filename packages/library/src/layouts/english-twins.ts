import type { TextLang } from "@quilmora/domain";

export const ENGLISH_TEXT_SUFFIX = " (chữ tiếng Anh)";

export const HAPPILY_EVER_AFTER_ART = "qm-en-06-happily-ever-after";
export const MINE_FOREVER_ART = "qm-en-36-mine-forever";
export const MEMORIES_ART = "qm-en-61-memories";
export const THE_PERFECT_DAY_ART = "qm-en-31-the-perfect-day";
export const OUR_STORY_ART = "qm-en-01-our-story";

/** Each built-in Vietnamese lettering piece and the English piece closest to it in shape. */
export const ENGLISH_ART: Readonly<Record<string, string>> = Object.freeze({
  ty_mai_ben_nhau: HAPPILY_EVER_AFTER_ART,
  ty_tron_doi: MINE_FOREVER_ART,
  ty_khoanh_khac: MEMORIES_ART,
  ty_hanh_phuc: THE_PERFECT_DAY_ART,
  ty_luu_lai: OUR_STORY_ART,
});

const VIETNAMESE_ART: ReadonlySet<string> = new Set(Object.keys(ENGLISH_ART));
const ENGLISH_ART_IDS: ReadonlySet<string> = new Set(Object.values(ENGLISH_ART));

/** The language of the lettering pieces the layouts name; the twin tables know both sides. */
export function twinArtLang(assetId: string): TextLang | undefined {
  if (VIETNAMESE_ART.has(assetId)) return "vi";
  return ENGLISH_ART_IDS.has(assetId) ? "en" : undefined;
}
