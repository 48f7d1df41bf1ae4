import SHIPPED from "./typos.json";
import PRODUCT_EN from "./typos-quilmora-en.json";
import PRODUCT_THEMES from "./typos-quilmora-chu-de.json";
import ORNAMENTS_LINE from "./ornaments-line.json";
import { shownForInterface } from "@quilmora/domain";
import {
  BUILT_IN_GROUP,
  COLLECTED_SOURCE,
  groupLang,
  MAKER_SOURCE,
  PRODUCT_EN_GROUP,
  PRODUCT_SOURCE,
  PRODUCT_THEME_GROUPS,
  SHIPPED_GROUPS,
  type TypoLang,
  type TypoSource,
} from "./typo-groups";

/** A piece of typography art or a line ornament. */
export interface TypoAsset {
  readonly id: string;
  readonly name: string;
  /** Height / width of the art (its view box), three decimals. */
  readonly ratio: number;
  readonly url: string;
  readonly group: string;
  readonly groupLabel: string;
  readonly source: TypoSource;
  /** Single-colour art the user may recolour; false keeps the art's own colours. */
  readonly tint: boolean;
  readonly lang?: TypoLang;
  /** Line ornaments carry no text and are listed among the decorations. */
  readonly kind?: "ornament";
}

export interface TypoGroup {
  readonly id: string;
  readonly label: string;
  readonly count: number;
}

const asset = (fields: TypoAsset): TypoAsset => Object.freeze(fields);

const BUILT_INS = [
  ["ty_mai_ben_nhau", "Mãi bên nhau", 0.231, "vi"],
  ["ty_tron_doi", "Trọn đời", 0.345, "vi"],
  ["ty_khoanh_khac", "Khoảnh khắc của chúng mình", 0.288, "vi"],
  ["ty_hanh_phuc", "Hạnh phúc", 0.284, "vi"],
  ["ty_luu_lai", "Lưu lại ngày hôm nay", 0.29, "vi"],
  ["ty_our_day", "Our wedding day", 0.192, "en"],
] as const satisfies readonly (readonly [string, string, number, TypoLang])[];

function groupDef(key: string) {
  const found = [PRODUCT_EN_GROUP, ...PRODUCT_THEME_GROUPS, ...SHIPPED_GROUPS].find((g) => g.key === key);
  if (!found) throw new Error(`typography group ${key} is not in the catalogue`);
  return found;
}

function product(entry: { id: string; name: string; ratio: number }, group: string): TypoAsset {
  const def = groupDef(group);
  return asset({
    ...entry,
    url: `${def.folder}${entry.id}.svg`,
    group,
    groupLabel: def.label,
    source: PRODUCT_SOURCE,
    tint: true,
    lang: "en",
  });
}

function shippedSource(source: string): TypoSource {
  if (source === MAKER_SOURCE || source === COLLECTED_SOURCE) return source;
  throw new Error(`unknown typography source ${source}`);
}

/** Every piece of lettering, in catalogue order. */
export const TYPOS: readonly TypoAsset[] = Object.freeze([
  ...BUILT_INS.map(([id, name, ratio, lang]) =>
    asset({
      id,
      name,
      ratio,
      url: `${BUILT_IN_GROUP.folder}${id}.svg`,
      group: BUILT_IN_GROUP.key,
      groupLabel: BUILT_IN_GROUP.label,
      source: PRODUCT_SOURCE,
      tint: true,
      lang,
    }),
  ),
  ...PRODUCT_EN.map((entry) => product(entry, PRODUCT_EN_GROUP.key)),
  ...PRODUCT_THEMES.map((entry) => product(entry, entry.group)),
  ...SHIPPED.map((entry) => {
    const def = groupDef(entry.group);
    return asset({
      ...entry,
      url: `${def.folder}${entry.id}.svg`,
      groupLabel: def.label,
      source: shippedSource(entry.source),
      lang: groupLang(entry.group),
    });
  }),
]);

/** Thin line ornaments: no text, always recolourable. */
export const LINE_ORNAMENTS: readonly TypoAsset[] = Object.freeze(
  ORNAMENTS_LINE.map((entry) => asset({ ...entry, source: PRODUCT_SOURCE, tint: true, kind: "ornament" })),
);

/** Groups of a list in order of first appearance, labelled by their first member. */
export function groupTypos(list: readonly TypoAsset[]): TypoGroup[] {
  const groups = new Map<string, { id: string; label: string; count: number }>();
  for (const entry of list) {
    const group = groups.get(entry.group);
    if (group) group.count++;
    else groups.set(entry.group, { id: entry.group, label: entry.groupLabel, count: 1 });
  }
  return [...groups.values()];
}

export const TYPO_GROUPS: readonly TypoGroup[] = Object.freeze(groupTypos(TYPOS));
export const LINE_ORNAMENT_GROUPS: readonly TypoGroup[] = Object.freeze(groupTypos(LINE_ORNAMENTS));

const BY_ID: ReadonlyMap<string, TypoAsset> = new Map([...TYPOS, ...LINE_ORNAMENTS].map((e) => [e.id, e]));

export function typoById(id: string): TypoAsset | undefined {
  return BY_ID.get(id);
}

export function typoUrl(id: string): string {
  return BY_ID.get(id)?.url ?? "";
}

export function typosForInterface(ui: string): readonly TypoAsset[] {
  return ui === "en" ? TYPOS.filter((entry) => shownForInterface(entry.lang, ui)) : TYPOS;
}

export function typoGroupsForInterface(ui: string): readonly TypoGroup[] {
  return ui === "en" ? groupTypos(typosForInterface(ui)) : TYPO_GROUPS;
}

/** The product's own lettering outside the built-ins: exactly the pieces that ship line data. */
export function hasEditableText(id: string): boolean {
  const entry = BY_ID.get(id);
  return !!entry && entry.source === PRODUCT_SOURCE && entry.kind !== "ornament" && entry.group !== BUILT_IN_GROUP.key;
}
