import { fontFace, type FontFace } from "./font-faces";

/**
 * Where the page loads a family's style sheet. The fonts are self-hosted by the web service behind the same
 * origin as the page, so inside the shell they arrive through its "/api/" forwarding and need no other origin.
 */
export const FONT_SERVICE_BASE = "/api/fonts";

/** The axis part of a style-sheet address: "wght@400;600" or "ital,wght@0,400;0,600;1,400;1,600". */
export function fontAxisSpec(weights: readonly number[], italic: boolean): string {
  const sorted = [...new Set(weights)].sort((a, b) => a - b);
  if (!italic) return `wght@${sorted.join(";")}`;
  const pairs = [...sorted.map((weight) => `0,${weight}`), ...sorted.map((weight) => `1,${weight}`)];
  return `ital,wght@${pairs.join(";")}`;
}

/** The family name as the address writes it: percent-encoded, with blanks as "+". */
export function encodeFontFamily(family: string): string {
  return encodeURIComponent(family).replaceAll("%20", "+");
}

export function googleFontCssUrl(face: FontFace, base: string = FONT_SERVICE_BASE): string {
  return `${base}/css2?family=${encodeFontFamily(face.family)}:${fontAxisSpec(face.weights, face.italic)}&display=swap`;
}

/** None for a family outside the library, so nothing is ever requested for it. */
export function googleFontCssUrlFor(family: string, base: string = FONT_SERVICE_BASE): string | undefined {
  const found = fontFace(family);
  return found ? googleFontCssUrl(found, base) : undefined;
}
