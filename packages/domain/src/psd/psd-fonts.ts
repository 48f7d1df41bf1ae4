// Library fonts for the fonts a design file names: exact family, known look-alike, or a font of the same kind.
import type { PsdFontChoice, PsdFontKind } from "./psd-types";

/** Keys are normalised names without style tails; a family is used only when the font list offers it. */
export const PSD_FONT_ALIASES: Readonly<Record<string, string>> = Object.freeze(
  Object.fromEntries(
    (
      [
        ["Libre Bodoni", "didot bodoni bodonimoda didonesque"],
        ["EB Garamond", "garamond adobegaramond garamondpremier agaramond"],
        ["Cormorant Garamond", "cormorantgaramond"],
        ["Spectral", "baskerville librebaskerville"],
        ["Crimson Pro", "caslon adobecaslon minion"],
        ["Cormorant", "trajan cinzel copperplate"],
        ["Noto Serif", "timesnewroman times"],
        ["Source Serif 4", "georgia sourceserifpro"],
        ["Merriweather", "cambria constantia"],
        ["Vollkorn", "palatino bookantiqua sabon"],
        ["Bitter", "bookman rockwell clarendon archer"],
        ["Noto Serif Display", "dmserifdisplay"],
        ["Playfair Display", "abrilfatface"],
        ["Inter", "helvetica arial univers"],
        ["Open Sans", "frutiger segoeui verdana tahoma"],
        ["Source Sans 3", "myriad sourcesanspro"],
        ["Nunito Sans", "calibri lato optima avenir"],
        ["Montserrat", "gotham proxima poppins"],
        ["Josefin Sans", "futura jost"],
        ["Work Sans", "trebuchet gillsans"],
        ["Pacifico", "brushscript"],
        ["Pinyon Script", "edwardianscript"],
        ["Allura", "snellroundhand bickhamscript sacramento"],
        ["Alex Brush", "zapfino parisienne"],
        ["Charm", "monotypecorsiva applechancery"],
        ["Italianno", "tangerine"],
        ["Patrick Hand", "comicsans lucidahandwriting"],
        ["Anton", "impact haettenschweiler"],
        ["Oswald", "bebasneue leaguegothic agencyfb"],
        ["Alfa Slab One", "archivoblack"],
      ] as const
    ).flatMap(([family, keys]) => keys.split(" ").map((key) => [key, family])),
  ),
);

export const PSD_DEFAULT_BY_KIND: Readonly<Record<PsdFontKind, string>> = Object.freeze({
  serif: "Playfair Display",
  sans: "Montserrat",
  script: "Great Vibes",
  display: "Anton",
});

/** No accents, lower case, letters and digits only. */
export function normalizePsdFontName(name: string): string {
  return name
    .normalize("NFD")
    .replace(/\p{M}+/gu, "")
    .toLowerCase()
    .replaceAll("đ", "d")
    .replace(/[^a-z0-9]/g, "");
}

const NOISE_WORDS = [
  "ps",
  "mt",
  "pro",
  "std",
  "lt",
  "itc",
  "regular",
  "roman",
  "bold",
  "italic",
  "oblique",
  "light",
  "medium",
  "semibold",
  "demi",
  "book",
  "black",
  "thin",
  "heavy",
  "condensed",
  "narrow",
  "nova",
  "next",
  "neue",
];

/** Drops up to four trailing style words (HelveticaNeue → helvetica, MinionPro → minion). */
export function stripFontNoise(name: string): string {
  let rest = name;
  for (let round = 0; round < 4; round++) {
    // The longest matching word first, so "semibold" is not taken for "bold".
    const word = NOISE_WORDS.filter((noise) => rest.endsWith(noise)).sort((a, b) => b.length - a.length)[0];
    if (word === undefined || rest.length - word.length < 3) break;
    rest = rest.slice(0, -word.length);
  }
  return rest;
}

/** The look-alike library family for a normalised font name, or null. */
export function aliasForPsdFont(name: string): string | null {
  const own = (key: string) => (Object.hasOwn(PSD_FONT_ALIASES, key) ? PSD_FONT_ALIASES[key]! : null);
  const stripped = stripFontNoise(name);
  const exact = own(name) ?? own(stripped);
  if (exact !== null) return exact;
  let best: string | null = null;
  for (const key of Object.keys(PSD_FONT_ALIASES)) {
    if (key.length < 4 || (best !== null && key.length <= best.length)) continue;
    if (stripped.startsWith(key) || name.startsWith(key)) best = key;
  }
  return best === null ? null : PSD_FONT_ALIASES[best]!;
}

const SCRIPT_HINTS =
  "script hand sign brush vibes allura sacramento parisienne pinyon alex windsong corinthia ephesis monsieur italianno tangerine calligraph love amsterdam qwigley rouge signature cursive chancery lettering writing".split(
    " ",
  );
const DISPLAY_HINTS = "anton bebas impact oswald league blackout archivoblack poster stencil headline display".split(
  " ",
);
const NARROW_HINTS = ["gothic", "condensed", "compressed", "narrow"];
const SERIF_HINTS =
  "serif garamond bodoni didot playfair times baskerville caslon cormorant lora georgia cinzel trajan minion prata gilda marcellus cardo crimson ebgaramond lustria tenor abhaya bona libre roman mincho slab antiqua palatino bookman century cambria constantia rockwell sabon didone spectral merriweather vollkorn".split(
    " ",
  );

export function guessPsdFontKind(name: string, weight: number): PsdFontKind {
  const has = (hints: readonly string[]) => hints.some((hint) => name.includes(hint));
  if (has(SCRIPT_HINTS)) return "script";
  // Light condensed faces read as plain sans.
  if (has(DISPLAY_HINTS) || (has(NARROW_HINTS) && weight >= 600)) return "display";
  if (has(SERIF_HINTS) && !name.includes("sans")) return "serif";
  return "sans";
}

const WEIGHT_RULES: readonly [readonly string[], number][] = [
  [["thin", "hairline"], 100],
  [["extralight", "ultralight"], 200],
  [["light"], 300],
  [["semibold", "demibold"], 600],
  [["extrabold", "ultrabold", "black", "heavy"], 800],
  [["bold"], 700],
  [["medium"], 500],
];

/** The weight in the list nearest to `weight`; on a tie the first, lighter one. */
export function nearestWeight(weights: readonly number[], weight: number): number {
  let best = weights[0] ?? weight;
  for (const candidate of weights) if (Math.abs(candidate - weight) < Math.abs(best - weight)) best = candidate;
  return best;
}

export interface PsdFontPick {
  readonly family: string;
  readonly weight: number;
  readonly italic: boolean;
  /** False only when the file's own family is in the list. */
  readonly replaced: boolean;
}

export function pickPsdFont(fileFont: string, fonts: readonly PsdFontChoice[]): PsdFontPick {
  const dash = fileFont.indexOf("-");
  const fam = normalizePsdFontName(dash < 0 ? fileFont : fileFont.slice(0, dash));
  const whole = normalizePsdFontName(fileFont);
  const style = dash < 0 ? whole : normalizePsdFontName(fileFont.slice(dash + 1));
  const weight = WEIGHT_RULES.find(([words]) => words.some((word) => style.includes(word)))?.[1] ?? 400;
  const italic = style.includes("italic") || style.includes("oblique");
  if (fonts.length === 0) return { family: fileFont, weight, italic, replaced: false };

  const byFamily = (family: string | null) =>
    family === null ? undefined : fonts.find((font) => font.family === family);
  let chosen = fonts.find((font) => normalizePsdFontName(font.family) === fam);
  const exact = chosen !== undefined;
  if (!chosen && fam.length >= 4) {
    let bestLength = 0;
    for (const font of fonts) {
      const key = normalizePsdFontName(font.family);
      if (key.length > bestLength && fam.startsWith(key)) {
        chosen = font;
        bestLength = key.length;
      }
    }
  }
  chosen ??= byFamily(aliasForPsdFont(fam)) ?? byFamily(aliasForPsdFont(whole));
  if (!chosen) {
    const kind = guessPsdFontKind(whole, weight);
    chosen = byFamily(PSD_DEFAULT_BY_KIND[kind]) ?? fonts.find((font) => font.kind === kind) ?? fonts[0]!;
  }
  return {
    family: chosen.family,
    weight: nearestWeight(chosen.weights, weight),
    italic: italic && chosen.italic,
    replaced: !exact,
  };
}
