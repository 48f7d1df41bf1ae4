export type Lang = "vi" | "en";

/** Each language under its own name; these labels are never translated. */
export const LANGS: readonly { readonly code: Lang; readonly label: string }[] = Object.freeze([
  Object.freeze({ code: "vi", label: "Tiếng Việt" }),
  Object.freeze({ code: "en", label: "English" }),
]);

let current: Lang = "vi";

/** The application context sets this from the language setting before any screen asks for a text. */
export function setLang(lang: Lang): void {
  current = lang;
}

export function getLang(): Lang {
  return current;
}

export function isLang(value: unknown): value is Lang {
  return value === "vi" || value === "en";
}
