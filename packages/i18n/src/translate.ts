import { EN } from "./dictionaries";
import { getLang } from "./lang";

export type TextValues = Readonly<Record<string, string | number>>;

const PLACEHOLDER = /\{([A-Za-z0-9_]+)\}/g;
/**
 * A placeholder, or a word that agrees with a count: "{n|photo|photos}" gives the first form when n is exactly 1,
 * else the second. Vietnamese has no plural, so only the English entries write the second kind.
 */
const FILLED = /\{([A-Za-z0-9_]+)(?:\|([^{}|]*)\|([^{}|]*))?\}/g;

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

/**
 * Replaces each "{name}" whose name has a value, and each "{name|one|other}" by the form its value calls for; other
 * placeholders stay as written. One pass, so braces inside a value are never filled again.
 */
export function fillPlaceholders(text: string, values: TextValues): string {
  return text.replace(FILLED, (match, name: string, one: string | undefined, other: string | undefined) => {
    if (!Object.hasOwn(values, name)) return match;
    const value = String(values[name]);
    if (one === undefined || other === undefined) return value;
    return value === "1" ? one : other;
  });
}

export function hasEnglish(vi: string): boolean {
  return Object.hasOwn(EN, vi);
}

/** The placeholder names of a text, sorted, for comparing a key with its English entry. */
export function placeholdersOf(text: string): string[] {
  return [...text.matchAll(PLACEHOLDER)].map((match) => match[1] ?? "").sort();
}
