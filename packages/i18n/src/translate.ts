import { EN } from "./dictionaries";
import { getLang } from "./lang";

export type TextValues = Readonly<Record<string, string | number>>;

const PLACEHOLDER = /\{([A-Za-z0-9_]+)\}/g;

/**
 * An interface text in the current language. The Vietnamese text is the key: English shows the dictionary's
 * entry when there is one, else the Vietnamese text. Lookup is exact, with no normalising.
 */
export function t(vi: string, values?: TextValues): string {
  const text = (getLang() === "en" && Object.hasOwn(EN, vi) ? EN[vi] : undefined) ?? vi;
  if (!values) return text;
  return fillPlaceholders(text, values);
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
