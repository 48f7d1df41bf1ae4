// Album variables written in texts ("{{tên cô dâu}}"): looked up and replaced, never evaluated, so any text is
// safe. Values live in the album's `vars` map.
import type { Album } from "../album/album-types";
import type { Element } from "../elements/element-types";

export interface AlbumVar {
  readonly key: string;
  /** Vietnamese display name. */
  readonly name: string;
  /** The name written in English texts. */
  readonly en: string;
  /** Further names a token may use. */
  readonly other: readonly string[];
  /** A derived variable is computed from this one unless set explicitly. */
  readonly from?: string;
}

export const ALBUM_VARS: readonly AlbumVar[] = Object.freeze([
  { key: "brideName", name: "tên cô dâu", en: "bride name", other: ["cô dâu", "bride", "bride name"] },
  { key: "groomName", name: "tên chú rể", en: "groom name", other: ["chú rể", "groom", "groom name"] },
  { key: "weddingDate", name: "ngày cưới", en: "wedding date", other: ["ngày", "wedding date", "date"] },
  { key: "albumTitle", name: "tên album", en: "album title", other: ["tiêu đề", "album title", "title"] },
  { key: "coverQuote", name: "lời nhắn", en: "message", other: ["lời nhắn bìa sau", "quote", "message"] },
  { key: "brideInitial", name: "chữ đầu cô dâu", en: "bride initial", other: ["bride initial"], from: "brideName" },
  { key: "groomInitial", name: "chữ đầu chú rể", en: "groom initial", other: ["groom initial"], from: "groomName" },
  {
    key: "weddingDay",
    name: "ngày trong tháng",
    en: "day",
    other: ["wedding day number", "day"],
    from: "weddingDate",
  },
  {
    key: "weddingMonth",
    name: "tháng cưới",
    en: "wedding month",
    other: ["tháng", "wedding month", "month"],
    from: "weddingDate",
  },
  {
    key: "weddingYear",
    name: "năm cưới",
    en: "wedding year",
    other: ["năm", "wedding year", "year"],
    from: "weddingDate",
  },
]);

/** Shown for empty built-in variables, so that a cover never shows raw braces. */
export const SAMPLE_ALBUM_VARS: Readonly<Record<string, string>> = Object.freeze({
  brideName: "An",
  groomName: "Bình",
  weddingDate: "12.11.2026",
  albumTitle: "Ngày chung đôi",
  coverQuote: "Nơi nào có em, nơi đó là nhà.",
});

export type AlbumVars = Readonly<Record<string, string>>;

/** Characters kept of one value. */
export const MAX_VAR_LENGTH = 120;

export function normalizeVarName(text: string): string {
  return text
    .normalize("NFD")
    .replace(/\p{M}/gu, "")
    .replace(/[đĐ]/g, "d")
    .toLowerCase()
    .replace(/[_-]+/g, " ")
    .replace(/\s+/g, " ")
    .trim();
}

const BUILT_IN_NAMES: ReadonlyMap<string, string> = new Map(
  ALBUM_VARS.flatMap((v) => [v.name, ...v.other, v.key].map((name) => [normalizeVarName(name), v.key] as const)),
);

export function varKeyOf(name: string, vars?: AlbumVars): string | null {
  const folded = normalizeVarName(name);
  if (folded === "") return null;
  const builtIn = BUILT_IN_NAMES.get(folded);
  if (builtIn) return builtIn;
  return Object.keys(vars ?? {}).find((key) => normalizeVarName(key) === folded) ?? null;
}

export interface WeddingDate {
  readonly day: number;
  readonly month: number;
  readonly year: number;
}

const YEAR_FIRST = /(\d{4})\s*[-./]\s*(\d{1,2})\s*[-./]\s*(\d{1,2})/;
const DAY_FIRST = /(\d{1,2})\s*(?:[-./]|th[aá]ng)\s*(\d{1,2})\s*(?:[-./,]|n[aă]m)?\s*(\d{4})/i;

export function parseWeddingDate(text: string): WeddingDate | null {
  const value = text.normalize("NFC");
  const yearFirst = YEAR_FIRST.exec(value);
  const dayFirst = yearFirst ? null : DAY_FIRST.exec(value);
  let date: WeddingDate | null = null;
  if (yearFirst) date = { year: Number(yearFirst[1]), month: Number(yearFirst[2]), day: Number(yearFirst[3]) };
  else if (dayFirst) date = { day: Number(dayFirst[1]), month: Number(dayFirst[2]), year: Number(dayFirst[3]) };
  if (!date || date.day < 1 || date.day > 31 || date.month < 1 || date.month > 12) return null;
  return date;
}

const blank = (value: string | undefined) => value === undefined || value.trim() === "";

function initialOf(name: string | undefined): string {
  const words = (name ?? "").trim().split(/\s+/);
  const first = Array.from((words[words.length - 1] ?? "").normalize("NFC"))[0] ?? "";
  return first.toLocaleUpperCase("vi");
}

export function withDerivedVars(vars: AlbumVars): Record<string, string> {
  const all: Record<string, string> = { ...vars };
  const setIfBlank = (key: string, value: string) => {
    if (blank(all[key])) all[key] = value;
  };
  setIfBlank("brideInitial", initialOf(vars.brideName));
  setIfBlank("groomInitial", initialOf(vars.groomName));
  const dateText = (vars.weddingDate ?? "").trim();
  const date = parseWeddingDate(dateText);
  const two = (n: number) => String(n).padStart(2, "0");
  setIfBlank("weddingDay", date ? two(date.day) : dateText);
  setIfBlank("weddingMonth", date ? two(date.month) : "");
  setIfBlank("weddingYear", date ? String(date.year) : (dateText.match(/\d{4}/g)?.pop() ?? ""));
  return all;
}

export function varsForDisplay(vars?: AlbumVars): Record<string, string> {
  const shown: Record<string, string> = { ...vars };
  for (const [key, sample] of Object.entries(SAMPLE_ALBUM_VARS)) if (blank(shown[key])) shown[key] = sample;
  return shown;
}

const SOURCE_OF: ReadonlyMap<string, string> = new Map(ALBUM_VARS.flatMap((v) => (v.from ? [[v.key, v.from]] : [])));

export function varSource(key: string): string {
  return SOURCE_OF.get(key) ?? key;
}

const TOKEN = /\{\{[ \t]*([^{}\r\n]{1,40}?)[ \t]*\}\}|\{([^{}\r\n]{1,40})\}/g;

export interface VarToken {
  readonly token: string;
  /** The name written between the braces. */
  readonly name: string;
  /** Written with double braces. */
  readonly double: boolean;
}

/** Every variable-like token of a text, in order. */
export function varTokens(text: string): VarToken[] {
  return [...text.matchAll(TOKEN)].map((match) => ({
    token: match[0],
    name: match[1] ?? match[2] ?? "",
    double: match[1] !== undefined,
  }));
}

export function fillVars(text: string, vars?: AlbumVars): string {
  if (!vars || !text.includes("{")) return text;
  const all = withDerivedVars(vars);
  return text.replace(TOKEN, (token, double: string | undefined, single: string | undefined) => {
    const key = varKeyOf(double ?? single ?? "", vars);
    if (key === null) return token;
    const value = all[key];
    if (!blank(value)) return value!;
    const source = SOURCE_OF.get(key);
    // A date written in words fills the date itself; its month and year parts then vanish quietly.
    return source !== undefined && !blank(all[source]) ? "" : token;
  });
}

/** The element with its text (or a monogram's field values) filled; the same element when nothing changes. */
export function fillElementVars<E extends Element>(element: E, vars?: AlbumVars): E {
  if (!vars) return element;
  if (element.type === "text") {
    const text = fillVars(element.text, vars);
    return text === element.text ? element : { ...element, text };
  }
  if (element.type === "design") {
    let changed = false;
    const fields: Record<string, string> = {};
    for (const [key, value] of Object.entries(element.fields)) {
      fields[key] = fillVars(value, vars);
      if (fields[key] !== value) changed = true;
    }
    return changed ? { ...element, fields } : element;
  }
  return element;
}

/** The form the variable menu inserts. */
export function varToken(name: string): string {
  return `{{${name}}}`;
}

/** Keys of the variables a text uses, in order of first appearance. */
export function varsIn(text: string, vars?: AlbumVars): string[] {
  if (!text.includes("{")) return [];
  const keys = new Set<string>();
  for (const { name } of varTokens(text)) {
    const key = varKeyOf(name, vars);
    if (key !== null) keys.add(key);
  }
  return [...keys];
}

function elementTexts(element: Element): readonly string[] {
  if (element.type === "text") return [element.text];
  if (element.type === "design") return Object.values(element.fields);
  return [];
}

function* allElements(album: Album): Generator<Element> {
  const spreads = album.cover ? [...album.spreads, album.cover.spread] : album.spreads;
  for (const spread of spreads) for (const pane of spread.panes) yield* pane.elements;
}

/** How many elements (texts and monograms, pages and cover) use each variable. */
export function varUsage(album: Album): Map<string, number> {
  const usage = new Map<string, number>();
  for (const element of allElements(album)) {
    const keys = new Set(elementTexts(element).flatMap((text) => varsIn(text, album.vars)));
    for (const key of keys) usage.set(key, (usage.get(key) ?? 0) + 1);
  }
  return usage;
}

/** Variables used somewhere whose value is empty; a derived one is reported as the field the user fills. */
export function missingVars(album: Album): string[] {
  const all = withDerivedVars(album.vars ?? {});
  const missing = new Set<string>();
  for (const key of varUsage(album).keys()) {
    const source = varSource(key);
    // The month of a date written in words is empty, yet nothing is left to fill.
    if (blank(all[key]) && blank(all[source])) missing.add(source);
  }
  return [...missing];
}

export function setAlbumVar(album: Album, key: string, value: string): Album {
  const next = value.slice(0, MAX_VAR_LENGTH);
  if (next === (album.vars?.[key] ?? "")) return album;
  const vars: Record<string, string> = { ...album.vars };
  if (next === "") delete vars[key];
  else vars[key] = next;
  return { ...album, vars };
}

/** The text with the part from `start` to `end` replaced by the token, and the caret right after it. */
export function insertToken(text: string, token: string, start: number, end = start): { text: string; caret: number } {
  const a = Math.max(0, Math.min(start, text.length));
  const b = Math.max(a, Math.min(end, text.length));
  return { text: text.slice(0, a) + token + text.slice(b), caret: a + token.length };
}
