import type { LayoutTemplate } from "./layout-types";

export type TextLang = "vi" | "en";

const VIETNAMESE_LETTER = /[àáảãạăằắẳẵặâầấẩẫậèéẻẽẹêềếểễệìíỉĩịòóỏõọôồốổỗộơờớởỡợùúủũụưừứửữựỳýỷỹỵđ]/iu;

/** "vi" when a text element holds a Vietnamese accented letter; unaccented names such as "An & Minh" say nothing. */
export function detectTextLang(template: Pick<LayoutTemplate, "elements">): TextLang | undefined {
  const vietnamese = template.elements.some(
    (element) => element.type === "text" && VIETNAMESE_LETTER.test(element.text.normalize("NFC")),
  );
  return vietnamese ? "vi" : undefined;
}

/** Whether content in `lang` is listed for an interface in `ui`: the English interface hides Vietnamese text. */
export function shownForInterface(lang: TextLang | undefined, ui: string): boolean {
  if (lang === undefined) return true;
  return ui === "en" ? lang === "en" : true;
}

/** Whether automatic layout may use content in `lang` for an interface in `ui`: one album never mixes languages. */
export function usableForAutoLayout(lang: TextLang | undefined, ui: string): boolean {
  if (lang === undefined) return true;
  return lang === (ui === "en" ? "en" : "vi");
}
