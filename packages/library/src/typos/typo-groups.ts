/** The fixed frame of the typography-art catalogue: sources, id prefixes, groups, their folders and counts. */

/** Pieces designed by the maker (its initials). */
export const MAKER_SOURCE = "dlm";
export const COLLECTED_SOURCE = "suu-tam";
export const PRODUCT_SOURCE = "quilmora";
export type TypoSource = typeof MAKER_SOURCE | typeof COLLECTED_SOURCE | typeof PRODUCT_SOURCE;

/** Id prefix of the product's own lettering (its initials). */
export const PRODUCT_PREFIX = "qm";
/** Id prefix of the maker-designed lettering. */
export const MAKER_PREFIX = "dl";

export type TypoLang = "vi" | "en";

export interface TypoGroupDef {
  readonly key: string;
  readonly label: string;
  readonly count: number;
  readonly folder: string;
}

const def = (key: string, label: string, count: number, folder: string): TypoGroupDef =>
  Object.freeze({ key, label, count, folder });

const THEME_FOLDER = "/library/typo/quilmora-chu-de/";

export const BUILT_IN_GROUP = def("co-ban", "Có sẵn", 6, "/library/typo/");
export const PRODUCT_EN_GROUP = def("quilmora-tieng-anh", "Quilmora tiếng Anh", 176, "/library/typo/quilmora-en/");

/** The product's theme sets, with the theme code their ids carry. */
export const PRODUCT_THEME_GROUPS: readonly (TypoGroupDef & { readonly code: string })[] = Object.freeze(
  (
    [
      ["ky", "ky-yeu", "Kỷ yếu, tốt nghiệp (tiếng Anh)"],
      ["hs", "hoc-sinh", "Học sinh (tiếng Anh)"],
      ["sk", "su-kien", "Sự kiện trong năm (tiếng Anh)"],
      ["bb", "baby", "Ảnh baby (tiếng Anh)"],
    ] as const
  ).map(([code, key, label]) => Object.freeze({ ...def(`${PRODUCT_PREFIX}-${key}`, label, 100, THEME_FOLDER), code })),
);

/** Maker-designed and collected groups, in catalogue order; `maker` of each count is maker-designed. */
export const SHIPPED_GROUPS: readonly (TypoGroupDef & { readonly maker: number; readonly lang: TypoLang })[] =
  Object.freeze(
    (
      [
        ["cuoi", "Cưới", 65, 65, "vi"],
        ["ten-bai-hat", "Tên bài hát", 52, 52, "vi"],
        ["tinh-cam", "Tình cảm", 155, 91, "vi"],
        ["co-trang", "Cổ trang", 65, 0, "vi"],
        ["cuoi-tieng-anh", "Cưới tiếng Anh", 83, 0, "en"],
        ["le-tet", "Lễ, Tết", 75, 0, "vi"],
        ["tieng-anh", "Câu nói tiếng Anh", 630, 0, "en"],
      ] as const
    ).map(([key, label, count, maker, lang]) =>
      Object.freeze({ ...def(key, label, count, `/library/typo/${key}/`), maker, lang }),
    ),
  );

/** Folder of the line ornaments. */
export const ORNAMENT_FOLDER = "/library/ornament/";

/** Language of a shipped or product piece, which the catalogue files do not store. */
export function groupLang(group: string): TypoLang {
  return group === PRODUCT_EN_GROUP.key ||
    group === "tieng-anh" ||
    group === "cuoi-tieng-anh" ||
    PRODUCT_THEME_GROUPS.some((g) => g.key === group)
    ? "en"
    : "vi";
}
