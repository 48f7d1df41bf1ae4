import type { FontFace, FontKind } from "@quilmora/library";

/** The list gets a search field from this many library fonts on. */
export const SEARCH_FROM = 20;

/** Lower case without diacritics, "đ" read as "d", so a query typed without marks finds names written with them. */
export function foldFontName(text: string): string {
  return text
    .normalize("NFD")
    .replace(/[\u0300-\u036f]/g, "")
    .toLowerCase()
    .replace(/đ/g, "d");
}

export function fontMatches(family: string, query: string): boolean {
  return foldFontName(family).includes(foldFontName(query.trim()));
}

export const FONT_KIND_ORDER: readonly FontKind[] = ["serif", "sans", "script", "display"];

export interface FontGroup {
  readonly kind: FontKind;
  readonly faces: readonly FontFace[];
}

/** The matching fonts by kind, in the fixed kind order, empty groups left out. */
export function groupFonts(faces: readonly FontFace[], query: string): FontGroup[] {
  return FONT_KIND_ORDER.map((kind) => ({
    kind,
    faces: faces.filter((face) => face.kind === kind && fontMatches(face.family, query)),
  })).filter((group) => group.faces.length > 0);
}

/** A row id no other family shares: every character other than A–Z, a–z and 0–9 is written as its code point. */
export function fontRowId(pickerId: string, family: string): string {
  const safe = Array.from(family, (ch) => (/^[A-Za-z0-9]$/.test(ch) ? ch : `_${ch.codePointAt(0)!.toString(16)}_`));
  return `${pickerId}-${safe.join("")}`;
}
