import { detectTextLang, type LayoutTemplate, type TextLang } from "@quilmora/domain";

/** The language of a typography-art piece, or none for a piece without one or an unknown id. */
export type ArtLang = (assetId: string) => TextLang | undefined;

/**
 * The template with its text language settled: one it carries stays; otherwise Vietnamese letters in its texts;
 * otherwise the first lettering piece that has a language; otherwise none.
 */
export function withTextLang(template: LayoutTemplate, artLang: ArtLang): LayoutTemplate {
  if (template.textLang) return template;
  let lang = detectTextLang(template);
  if (!lang) {
    for (const element of template.elements) {
      if (element.type !== "typo") continue;
      lang = artLang(element.assetId);
      if (lang) break;
    }
  }
  return lang ? { ...template, textLang: lang } : template;
}
