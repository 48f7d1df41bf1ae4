/** The library's album fonts: every family covers Vietnamese and is offered under the SIL Open Font License. */

export type FontKind = "serif" | "sans" | "script" | "display";

export interface FontFace {
  readonly family: string;
  readonly kind: FontKind;
  /** Ascending. */
  readonly weights: readonly number[];
  readonly italic: boolean;
}

/** Short names the rest of the library uses for its recurring families. */
export const FONTS = Object.freeze({
  sig: "WindSong",
  script: "Imperial Script",
  disp: "Libre Bodoni",
  text: "Cormorant Garamond",
  block: "Anton",
  caps: "Montserrat",
  serif: "Playfair Display",
  lora: "Lora",
  josefin: "Josefin Sans",
  vibes: "Great Vibes",
  dancing: "Dancing Script",
  quick: "Quicksand",
  viet: "Be Vietnam Pro",
  ephesis: "Ephesis",
  corinthia: "Corinthia",
} as const);

const W5 = [300, 400, 500, 600, 700] as const;
const W4 = [400, 500, 600, 700] as const;
const REGULAR = [400] as const;

const face = (family: string, kind: FontKind, weights: readonly number[], italic = false): FontFace =>
  Object.freeze({ family, kind, weights: Object.freeze([...weights]), italic });

const CORE_FACES: readonly FontFace[] = [
  face("Playfair Display", "serif", [400, 600, 700], true),
  face("Libre Bodoni", "serif", [400, 500, 700], true),
  face("Cormorant Garamond", "serif", [400, 500, 600], true),
  face("Lora", "serif", [400, 600], true),
  face("Montserrat", "sans", W5),
  face("Josefin Sans", "sans", [300, 400, 600]),
  face("Quicksand", "sans", [400, 500, 600]),
  face("Be Vietnam Pro", "sans", W5),
  face("Anton", "display", REGULAR),
  face("WindSong", "script", [400, 500]),
  face("Imperial Script", "script", REGULAR),
  face("Great Vibes", "script", REGULAR),
  face("Dancing Script", "script", [400, 700]),
  face("Ephesis", "script", REGULAR),
  face("Corinthia", "script", [400, 700]),
];

const FURTHER_FACES: readonly FontFace[] = [
  face("EB Garamond", "serif", W4, true),
  face("Cormorant", "serif", W5, true),
  face("Crimson Pro", "serif", W5, true),
  face("Spectral", "serif", W5, true),
  face("Source Serif 4", "serif", W5, true),
  face("Noto Serif", "serif", W5, true),
  face("Noto Serif Display", "serif", W5, true),
  face("Merriweather", "serif", W5, true),
  face("Vollkorn", "serif", W4, true),
  face("Alegreya", "serif", W4, true),
  face("Bitter", "serif", W5, true),
  face("Prata", "serif", REGULAR),
  face("Nunito Sans", "sans", W5, true),
  face("Nunito", "sans", W5, true),
  face("Open Sans", "sans", W5, true),
  face("Roboto", "sans", W5, true),
  face("Inter", "sans", W5, true),
  face("Lexend", "sans", W5),
  face("Raleway", "sans", W5, true),
  face("Mulish", "sans", W5, true),
  face("Work Sans", "sans", W5, true),
  face("Manrope", "sans", W5),
  face("Source Sans 3", "sans", W5, true),
  face("Questrial", "sans", REGULAR),
  face("Allura", "script", REGULAR),
  face("Pinyon Script", "script", REGULAR),
  face("Alex Brush", "script", REGULAR),
  face("Italianno", "script", REGULAR),
  face("Style Script", "script", REGULAR),
  face("Mea Culpa", "script", REGULAR),
  face("Birthstone", "script", REGULAR),
  // Beau Rivage has no self-hostable package; Ms Madi, a script of the same kind with Vietnamese, stands in.
  face("Ms Madi", "script", REGULAR),
  face("Bonheur Royale", "script", REGULAR),
  face("Comforter", "script", REGULAR),
  face("Send Flowers", "script", REGULAR),
  face("Charm", "script", [400, 700]),
  face("Pacifico", "script", REGULAR),
  face("Patrick Hand", "script", REGULAR),
  face("Oswald", "display", W5),
  face("Alfa Slab One", "display", REGULAR),
  face("Fjalla One", "display", REGULAR),
  face("Yeseva One", "display", REGULAR),
  face("Lobster", "display", REGULAR),
  face("Amatic SC", "display", [400, 700]),
  face("Chonburi", "display", REGULAR),
  face("Bungee", "display", REGULAR),
];

/** Picker order: the 15 core faces, then the rest. */
export const FONT_FACES: readonly FontFace[] = Object.freeze([...CORE_FACES, ...FURTHER_FACES]);

/** Old albums, cover templates, monograms and the watermark use only these; loading without a list loads them. */
export const CORE_FONT_FAMILIES: readonly string[] = Object.freeze(CORE_FACES.map((entry) => entry.family));

export const FONT_LIST: readonly string[] = Object.freeze(FONT_FACES.map((entry) => entry.family));

const BY_FAMILY: ReadonlyMap<string, FontFace> = new Map(FONT_FACES.map((entry) => [entry.family, entry]));

export const WEIGHT_NAMES: Readonly<Record<number, string>> = Object.freeze({
  300: "Nét mảnh",
  400: "Nét thường",
  500: "Nét vừa",
  600: "Nét đậm vừa",
  700: "Nét đậm",
});

export function fontFace(family: string): FontFace | undefined {
  return BY_FAMILY.get(family);
}

export function isLibraryFont(family: string): boolean {
  return BY_FAMILY.has(family);
}

/** The family's weight closest to `weight`; a tie goes to the lighter one. Unknown families have 400 only. */
export function nearestWeight(family: string, weight: number): number {
  const weights = fontFace(family)?.weights ?? REGULAR;
  let best = weights[0] ?? 400;
  for (const candidate of weights) {
    if (Math.abs(candidate - weight) < Math.abs(best - weight)) best = candidate;
  }
  return best;
}
