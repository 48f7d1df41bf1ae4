import { EN } from "./dictionaries";
import { getLang } from "./lang";

export type TextValues = Readonly<Record<string, string | number>>;

const PLACEHOLDER = /\{([A-Za-z0-9_]+)\}/g;

/**
 * An interface text in the current language. The Vietnamese text is the key: English shows the dictionary's
 * entry when there is one, else the Vietnamese text. Lookup is exact, with no normalising.
 */
export function t(vi: string, values?: TextValues): string {
  const text = lookUp(vi);
  if (!values) return text;
  return fillPlaceholders(text, values);
}

/**
 * A name from the content library's data (a layout's name or category, ...), looked up as `t` does but with no
 * placeholders. The page's static text check cannot follow these names by type, so the library's own tests check
 * that every such name has an English entry. Never pass a name the user typed.
 */
export function libraryName(vi: string): string {
  return lookUp(vi);
}

function lookUp(vi: string): string {
  return (getLang() === "en" && Object.hasOwn(EN, vi) ? EN[vi] : undefined) ?? vi;
}

/** Replaces each "{name}" whose name has a value; other placeholders stay as written. */
export function fillPlaceholders(text: string, values: TextValues): string {
  return text.replace(PLACEHOLDER, (match, name: string) =>
    Object.hasOwn(values, name) ? String(values[name]) : match,
  );
}

export function hasEnglish(vi: string): boolean {
  return Object.hasOwn(EN, vi);
}

/** The placeholder names of a text, sorted, for comparing a key with its English entry. */
export function placeholdersOf(text: string): string[] {
  return [...text.matchAll(PLACEHOLDER)].map((match) => match[1] ?? "").sort();
}
