import type {
  Background,
  CoverBox,
  CoverBoxItem,
  CoverFrameItem,
  CoverItem,
  CoverPanel,
  CoverPhotoItem,
  CoverStyle,
  CoverTemplate,
  CoverTextItem,
  CoverTypoItem,
} from "@quilmora/domain";
import { FONTS } from "../fonts/font-faces";
import { typoById } from "../typos/typos";

/*
 * The small kit every cover template is composed from: palettes, font pairings, the album's text variables and a
 * handful of building blocks. Positions are percent of the item's panel; text sizes percent of the page's short
 * side (on the spine, of the spine's thickness).
 */

export const BRIDE = "{{tên cô dâu}}";
export const GROOM = "{{tên chú rể}}";
export const DATE = "{{ngày cưới}}";
export const TITLE = "{{tên album}}";
export const QUOTE = "{{lời nhắn}}";
export const BRIDE_INITIAL = "{{chữ đầu cô dâu}}";
export const GROOM_INITIAL = "{{chữ đầu chú rể}}";
export const DAY = "{{ngày trong tháng}}";
export const MONTH = "{{tháng cưới}}";
export const YEAR = "{{năm cưới}}";
export const NAMES = `${BRIDE} & ${GROOM}`;

export const WHITE = "#FFFFFF";

export interface Palette {
  readonly bg: string;
  readonly ink: string;
  readonly soft: string;
  /** Rules and bands. */
  readonly accent: string;
  /** Light ink on a dark ground. */
  readonly dark: boolean;
}

const palette = (bg: string, ink: string, soft: string, accent: string, dark: boolean): Palette =>
  Object.freeze({ bg, ink, soft, accent, dark });

export const PALETTES = Object.freeze({
  linen: palette("#EFE9DF", "#2F2A25", "#5F564C", "#A88B5E", false),
  warm: palette("#F7F4EF", "#2B2825", "#5C554D", "#B39566", false),
  rose: palette("#C9A9A0", "#3E2A25", "#553C36", "#F6EEE9", false),
  sage: palette("#B9C2AE", "#23302A", "#3A4836", "#F4F1EA", false),
  sand: palette("#D9CBB5", "#3A3027", "#584A3B", "#8C6B45", false),
  charcoal: palette("#2E2E2E", "#F2EEE7", "#C9C2B8", "#C9A979", true),
  navy: palette("#1F2A3A", "#F1ECE3", "#C2C7CF", "#C9A96E", true),
  brown: palette("#4A3328", "#F3E9DE", "#D9C7B4", "#D4B07A", true),
  green: palette("#23392F", "#EFE8DA", "#C4CCBC", "#C9AE78", true),
});
export type PaletteName = keyof typeof PALETTES;

/** Shown in variant names after the family; each has its English entry in the dictionary. */
export const PALETTE_LABELS: Readonly<Record<PaletteName, string>> = Object.freeze({
  linen: "Lanh",
  warm: "Kem ấm",
  rose: "Hồng đất",
  sage: "Xanh xô thơm",
  sand: "Cát",
  charcoal: "Than chì",
  navy: "Xanh đêm",
  brown: "Nâu trầm",
  green: "Xanh rừng",
});

export interface TextStyle {
  readonly font: string;
  readonly weight: number;
  readonly italic: boolean;
  readonly letterSpacing: number;
  readonly caps: boolean;
  readonly lineHeight: number;
}

export const textStyle = (
  font: string,
  weight: number,
  lineHeight: number,
  extra: { readonly italic?: boolean; readonly letterSpacing?: number; readonly caps?: boolean } = {},
): TextStyle =>
  Object.freeze({
    font,
    weight,
    lineHeight,
    italic: extra.italic ?? false,
    letterSpacing: extra.letterSpacing ?? 0,
    caps: extra.caps ?? false,
  });

export interface TypePair {
  readonly title: TextStyle;
  readonly script: TextStyle;
  readonly caps: TextStyle;
  readonly small: TextStyle;
}

export const TYPE_PAIRS = Object.freeze({
  serifScript: Object.freeze({
    title: textStyle(FONTS.text, 500, 1.25, { caps: true, letterSpacing: 0.3 }),
    script: textStyle(FONTS.sig, 400, 1.35),
    caps: textStyle(FONTS.text, 500, 1.3, { caps: true, letterSpacing: 0.32 }),
    small: textStyle(FONTS.text, 500, 1.3, { caps: true, letterSpacing: 0.36 }),
  }),
  sansItalic: Object.freeze({
    title: textStyle(FONTS.text, 500, 1.15, { italic: true }),
    script: textStyle(FONTS.text, 400, 1.2, { italic: true }),
    caps: textStyle(FONTS.caps, 400, 1.35, { caps: true, letterSpacing: 0.36 }),
    small: textStyle(FONTS.caps, 400, 1.35, { caps: true, letterSpacing: 0.4 }),
  }),
  didoneScript: Object.freeze({
    title: textStyle(FONTS.disp, 400, 1.15, { caps: true, letterSpacing: 0.12 }),
    script: textStyle(FONTS.ephesis, 400, 1.3),
    caps: textStyle(FONTS.disp, 400, 1.3, { caps: true, letterSpacing: 0.26 }),
    small: textStyle(FONTS.caps, 400, 1.35, { caps: true, letterSpacing: 0.38 }),
  }),
  classic: Object.freeze({
    title: textStyle(FONTS.serif, 400, 1.15),
    script: textStyle(FONTS.serif, 400, 1.2, { italic: true }),
    caps: textStyle(FONTS.lora, 400, 1.3, { caps: true, letterSpacing: 0.24 }),
    small: textStyle(FONTS.lora, 400, 1.3, { caps: true, letterSpacing: 0.3 }),
  }),
});
export type TypePairName = keyof typeof TYPE_PAIRS;

/** Script faces for covers; every one has Vietnamese glyphs (the looser wedding scripts lack some). */
export const SCRIPTS = Object.freeze({
  windSong: FONTS.sig,
  ephesis: FONTS.ephesis,
  corinthia: FONTS.corinthia,
  imperial: FONTS.script,
});

/** A pairing's style with its script swapped for another cover script. */
export const withScript = (pair: TypePair, font: string): TypePair =>
  Object.freeze({ ...pair, script: textStyle(font, 400, pair.script.lineHeight) });

export interface LineOptions {
  readonly lines?: number;
  readonly align?: CoverTextItem["align"];
  readonly rotation?: number;
  readonly onPhoto?: number;
}

/** A text block centred on (cx, cy). */
export function textLine(
  panel: CoverPanel,
  text: string,
  [cx, cy]: readonly [number, number],
  w: number,
  size: number,
  style: TextStyle,
  color: string,
  options: LineOptions = {},
): CoverTextItem {
  return {
    kind: "text",
    panel,
    text,
    cx,
    cy,
    w,
    size,
    font: style.font,
    color,
    weight: style.weight,
    italic: style.italic,
    letterSpacing: style.letterSpacing,
    lineHeight: style.lineHeight,
    caps: style.caps,
    ...(options.lines === undefined ? {} : { lines: options.lines }),
    ...(options.align === undefined ? {} : { align: options.align }),
    ...(options.rotation === undefined ? {} : { rotation: options.rotation }),
    ...(options.onPhoto === undefined ? {} : { onPhoto: options.onPhoto }),
  };
}

export type PhotoOptions = Partial<Pick<CoverPhotoItem, "ratio" | "shape" | "border" | "shadow" | "grayscale">>;

export const box = (x: number, y: number, w: number, h: number): CoverBox => ({ x, y, w, h });

export function photo(panel: CoverPanel, slot: number, frame: CoverBox, options: PhotoOptions = {}): CoverPhotoItem {
  return { kind: "photo", panel, slot, box: frame, ...options };
}

/** Hairline thickness of every rule. */
export const RULE_MM = 0.35;

export function hRule(panel: CoverPanel, [cx, cy]: readonly [number, number], w: number, color: string): CoverBoxItem {
  return { kind: "box", panel, box: box(cx - w / 2, cy - 1, w, 2), fill: color, hMm: RULE_MM };
}

export function vRule(panel: CoverPanel, [cx, cy]: readonly [number, number], h: number, color: string): CoverBoxItem {
  return { kind: "box", panel, box: box(cx - 1, cy - h / 2, 2, h), fill: color, wMm: RULE_MM };
}

/** A filled box; one touching an outer edge of its face bleeds over the wrap. */
export function block(panel: CoverPanel, frame: CoverBox, fill: string, rotation?: number): CoverBoxItem {
  return { kind: "box", panel, box: frame, fill, ...(rotation === undefined ? {} : { rotation }) };
}

export function keyline(panel: CoverPanel, insetMm: number, color: string): CoverFrameItem {
  return { kind: "frame", panel, inset: insetMm, thickness: RULE_MM, color };
}

/** A line ornament from the library, `w` wide and as tall as its art, centred on (cx, cy). */
export function ornament(
  panel: CoverPanel,
  assetId: string,
  [cx, cy]: readonly [number, number],
  w: number,
  color: string,
): CoverTypoItem {
  const ratio = typoById(assetId)?.ratio;
  if (ratio === undefined) throw new Error(`cover ornament ${assetId} is not in the library`);
  return { kind: "typo", panel, assetId, ratio, box: box(cx - w / 2, cy - 1, w, 2), color };
}

export type SpineLabel = "names" | "title";

/** The spine's only text: names (or the title), a dot and the year, turned to read along the spine. */
export function spineText(label: SpineLabel, pair: TypePair, color: string, onPhoto?: number): CoverTextItem {
  const lead = label === "names" ? NAMES : TITLE;
  return textLine("spine", `${lead}   ·   ${YEAR}`, [50, 50], 78, 40, { ...pair.caps, lineHeight: 1.15 }, color, {
    rotation: 90,
    lines: 1,
    ...(onPhoto === undefined ? {} : { onPhoto }),
  });
}

export const BACK_KINDS = ["plain", "initials", "names", "date", "quote", "photo"] as const;
export type BackKind = (typeof BACK_KINDS)[number];

export interface BackOptions {
  /** The slot of a `photo` back; 9 unless the family needs the number. */
  readonly slot?: number;
  /** The initials' style instead of the caps style. */
  readonly initialsStyle?: TextStyle;
}

/** The back cover's items for one of the six kinds. */
export function backCover(kind: BackKind, p: Palette, pair: TypePair, options: BackOptions = {}): CoverItem[] {
  const names = (cy: number, size: number) => textLine("back", NAMES, [50, cy], 70, size, pair.small, p.soft);
  switch (kind) {
    case "plain":
      return [];
    case "initials":
      return [
        textLine(
          "back",
          `${BRIDE_INITIAL} & ${GROOM_INITIAL}`,
          [50, 50],
          50,
          5.2,
          options.initialsStyle ?? { ...pair.caps, letterSpacing: 0.2 },
          p.ink,
        ),
        hRule("back", [50, 56], 8, p.accent),
      ];
    case "names":
      return [textLine("back", NAMES, [50, 88], 80, 2.1, pair.small, p.soft)];
    case "date":
      return [hRule("back", [50, 84], 6, p.accent), textLine("back", DATE, [50, 88], 70, 2.1, pair.small, p.soft)];
    case "quote":
      return [
        textLine("back", QUOTE, [50, 44], 58, 3.6, { ...pair.script, lineHeight: 1.45 }, p.ink, { lines: 3 }),
        hRule("back", [50, 56], 6, p.accent),
        names(61, 1.9),
      ];
    case "photo":
      return [photo("back", options.slot ?? 9, box(34, 30, 32, 34), { ratio: 1.25 }), names(74, 1.9)];
    default: {
      const never: never = kind;
      return never;
    }
  }
}

/** Set apart from the palette in a variant's name where two variants of a family share one palette. */
export const VARIANT_NOTES = Object.freeze({ mono: "ảnh đen trắng" });
export type VariantNote = keyof typeof VARIANT_NOTES;

export interface FamilyInfo {
  readonly prefix: string;
  /** Vietnamese; translated through the dictionary. */
  readonly name: string;
  readonly styles: readonly CoverStyle[];
}

export interface VariantSpec {
  readonly palette: PaletteName;
  readonly pair: TypePair;
  readonly front: readonly CoverItem[];
  readonly spine: SpineLabel | CoverTextItem;
  readonly back: BackKind | readonly CoverItem[];
  readonly backOptions?: BackOptions;
  /** A photographed texture instead of the palette colour. */
  readonly texture?: string;
  readonly note?: VariantNote;
  readonly name?: string;
}

/** The name a variant shows: family and palette, and the note that sets it apart. */
export function variantName(family: string, paletteName: PaletteName, note?: VariantNote): string {
  const base = `${family} · ${PALETTE_LABELS[paletteName]}`;
  return note ? `${base} · ${VARIANT_NOTES[note]}` : base;
}

/** One template: the front, then the spine text and the back cover, on the palette's colour or a texture. */
export function variant(info: FamilyInfo, index: number, spec: VariantSpec): CoverTemplate {
  const p = PALETTES[spec.palette];
  const background: Background = spec.texture
    ? { type: "texture", assetId: spec.texture }
    : { type: "color", color: p.bg };
  const spine = typeof spec.spine === "string" ? spineText(spec.spine, spec.pair, p.ink) : spec.spine;
  const back = typeof spec.back === "string" ? backCover(spec.back, p, spec.pair, spec.backOptions) : spec.back;
  return {
    id: `${info.prefix}-${index + 1}`,
    name: spec.name ?? variantName(info.name, spec.palette, spec.note),
    family: info.name,
    styles: info.styles,
    background,
    items: [...spec.front, spine, ...back],
  };
}

/** A family's four templates, numbered 1 to 4 in the order given. */
export function family(info: FamilyInfo, specs: readonly VariantSpec[]): readonly CoverTemplate[] {
  return specs.map((spec, index) => variant(info, index, spec));
}

/** `n` photos side by side in a row from x, `gap` apart, sharing the width left after the gaps. */
export function photoRow(
  panel: CoverPanel,
  firstSlot: number,
  n: number,
  [x, y, width, h]: readonly [number, number, number, number],
  gap: number,
  options: PhotoOptions = {},
): CoverPhotoItem[] {
  const w = (width - gap * (n - 1)) / n;
  return Array.from({ length: n }, (_, i) => photo(panel, firstSlot + i, box(x + i * (w + gap), y, w, h), options));
}

/** A grid of equal photos filling `area`, row by row from slot 0. */
export function photoGrid(
  panel: CoverPanel,
  cols: number,
  rows: number,
  area: CoverBox,
  gap: number,
): CoverPhotoItem[] {
  const h = (area.h - gap * (rows - 1)) / rows;
  return Array.from({ length: rows }, (_, r) =>
    photoRow(panel, r * cols, cols, [area.x, area.y + r * (h + gap), area.w, h], gap),
  ).flat();
}
