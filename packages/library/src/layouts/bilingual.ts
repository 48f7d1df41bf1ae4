import type { LayoutKind, LayoutTemplate } from "@quilmora/domain";
import { ENGLISH_TEXT_SUFFIX } from "./english-twins";
import { gridLayout, type GridLayoutInit } from "./grid-helpers";

/** A phrase of the sample copy and its size (fraction of the short side), tuned per language. */
export type Phrase = readonly [text: string, size: number];

/** A text template written once and filled with the Vietnamese or the English copy. */
export interface TextTemplate<Copy> {
  readonly id: string;
  readonly name: string;
  readonly kind: LayoutKind;
  readonly make: (copy: Copy) => Omit<GridLayoutInit, "category" | "id" | "name" | "kind" | "textLang">;
}

/** Both language versions of each text template; the English one adds "-en" to the id and says so in its name. */
export function bilingual<Copy>(
  category: string,
  templates: readonly TextTemplate<Copy>[],
  vi: Copy,
  en: Copy,
): { readonly vi: LayoutTemplate[]; readonly en: LayoutTemplate[] } {
  return {
    vi: templates.map((t) =>
      gridLayout({ ...t.make(vi), category, id: t.id, name: t.name, kind: t.kind, textLang: "vi" }),
    ),
    en: templates.map((t) =>
      gridLayout({
        ...t.make(en),
        category,
        id: `${t.id}-en`,
        name: `${t.name}${ENGLISH_TEXT_SUFFIX}`,
        kind: t.kind,
        textLang: "en",
      }),
    ),
  };
}
