// Paper tints and readable text colours in the tone of a spread's photos (WCAG contrast), and the recolouring of
// plain backgrounds and neutral text that applies them.
import type { Album, Background, Pane, Spread } from "../album/album-types";
import { photoById } from "../album/album-queries";
import type { Element } from "../elements/element-types";
import { TYPO_ORIGINAL_COLOR } from "../elements/element-types";
import { colorDistance, contrastRatio, hexToRgb, hslToRgb, luminance, rgbToHex, rgbToHsl } from "./color-math";
import type { Hsl, Rgb } from "./color-math";

/** Weights of a photo's palette entries by rank. */
const RANK_WEIGHTS = [1, 0.7, 0.5, 0.35, 0.25, 0.2, 0.15, 0.1];
/** Colours closer than this (Euclidean RGB) are one colour. */
const MERGE_DISTANCE = 28;
export const INK_ON_DARK = "#F5F2EC";
export const INK_ON_LIGHT = "#1D1D1F";
const WHITE: Rgb = { r: 255, g: 255, b: 255 };

const clamp = (value: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, value));
const rankWeight = (rank: number) => RANK_WEIGHTS[rank] ?? 0.1;

/** The photos' colours over the panes, weighted by frame area and palette rank; heaviest first. */
export function panesPalette(album: Album, panes: readonly Pane[], max = 6): string[] {
  const collected: { rgb: Rgb; weight: number }[] = [];
  for (const pane of panes) {
    for (const element of pane.elements) {
      if (element.type !== "photo" || element.photoId === null) continue;
      const palette = photoById(album, element.photoId)?.analysis?.palette;
      if (!palette) continue;
      const weight = Math.max(1, element.w * element.h) * (pane.side === "full" ? 2 : 1);
      palette.forEach((hex, rank) => {
        const rgb = hexToRgb(hex);
        if (!rgb) return;
        const w = weight * rankWeight(rank);
        const near = collected.find((entry) => colorDistance(entry.rgb, rgb) < MERGE_DISTANCE);
        if (!near) {
          collected.push({ rgb, weight: w });
          return;
        }
        const total = near.weight + w;
        near.rgb = {
          r: (near.rgb.r * near.weight + rgb.r * w) / total,
          g: (near.rgb.g * near.weight + rgb.g * w) / total,
          b: (near.rgb.b * near.weight + rgb.b * w) / total,
        };
        near.weight = total;
      });
    }
  }
  return collected
    .sort((a, b) => b.weight - a.weight)
    .slice(0, max)
    .map((entry) => rgbToHex(entry.rgb));
}

export function spreadPalette(album: Album, spread: Spread, max = 6): string[] {
  return panesPalette(album, spread.panes, max);
}

/** The first colour with some saturation that is neither near black nor near white. */
function characterful(palette: readonly string[]): Hsl | undefined {
  for (const hex of palette) {
    const rgb = hexToRgb(hex);
    if (!rgb) continue;
    const hsl = rgbToHsl(rgb);
    if (hsl.s >= 0.1 && hsl.l > 0.12 && hsl.l < 0.88) return hsl;
  }
  return undefined;
}

const hslHex = (h: number, s: number, l: number) => rgbToHex(hslToRgb({ h, s, l }));

/** A paper in the palette's hue: very light, or very dark; none without a characterful colour. */
export function paperTint(palette: readonly string[], dark = false): string | undefined {
  const base = characterful(palette);
  if (!base) return undefined;
  return dark
    ? hslHex(base.h, clamp(base.s * 0.5, 0.08, 0.3), 0.11)
    : hslHex(base.h, clamp(base.s * 0.45, 0.06, 0.22), 0.955);
}

/** Paper colours to offer: the light tint, two mid tones of the same hue, the dark tint. */
export function paperSuggestions(palette: readonly string[]): string[] {
  const base = characterful(palette);
  const candidates = [
    paperTint(palette),
    base && hslHex(base.h, clamp(base.s * 0.5, 0.08, 0.3), 0.88),
    base && hslHex(base.h, clamp(base.s * 0.6, 0.1, 0.45), 0.62),
    paperTint(palette, true),
  ];
  return [...new Set(candidates.filter((hex): hex is string => hex !== undefined))];
}

/**
 * A text colour from the palette that reads on the background with at least `min` contrast: the most saturated
 * palette colour walked lighter (dark paper) or darker (light paper) until it does; else a neutral ink.
 */
export function readableAccent(palette: readonly string[], background: string, min = 4.5): string {
  const paper = hexToRgb(background) ?? WHITE;
  const dark = luminance(paper) < 0.3;
  const candidates = palette
    .map(hexToRgb)
    .filter((rgb): rgb is Rgb => rgb !== undefined)
    .map(rgbToHsl)
    .filter((hsl) => hsl.s >= 0.15)
    .sort((a, b) => b.s - a.s);
  for (const hsl of candidates) {
    const s = Math.min(hsl.s, 0.55);
    const start = dark ? Math.max(hsl.l, 0.7) : Math.min(hsl.l, 0.4);
    // Whole steps from the start, so that no rounding error skips the last lightness.
    for (let k = 0; ; k++) {
      const l = dark ? start + 0.03 * k : start - 0.03 * k;
      if (dark ? l > 0.95 + 1e-9 : l < 0.08 - 1e-9) break;
      const hex = hslHex(hsl.h, s, l);
      if (contrastRatio(hexToRgb(hex)!, paper) >= min) return hex;
    }
  }
  return dark ? INK_ON_DARK : INK_ON_LIGHT;
}

function isNeutralDark(color: string): boolean {
  const rgb = hexToRgb(color);
  return rgb !== undefined && rgbToHsl(rgb).s < 0.15 && luminance(rgb) < 0.2;
}

function tonedBackground(background: Background, palette: readonly string[]): Background {
  switch (background.type) {
    case "color": {
      const rgb = hexToRgb(background.color);
      if (!rgb) return background;
      const lum = luminance(rgb);
      const tint = lum >= 0.8 ? paperTint(palette) : lum <= 0.03 ? paperTint(palette, true) : undefined;
      return tint && tint !== background.color ? { ...background, color: tint } : background;
    }
    case "texture": {
      if (!background.tint) return background;
      const ground = paperTint(palette);
      if (!ground) return background;
      const ink = readableAccent(palette, ground, 3);
      return ground === background.tint.ground && ink === background.tint.ink
        ? background
        : { ...background, tint: { ground, ink } };
    }
    case "gradient":
      return background;
    default: {
      const unknown: never = background;
      return unknown;
    }
  }
}

function paperOf(background: Background): string | undefined {
  if (background.type === "color") return background.color;
  if (background.type === "texture") return background.tint?.ground;
  return undefined;
}

function tonedElement(element: Element, accent: string): Element {
  switch (element.type) {
    case "text":
      return isNeutralDark(element.color) && element.color !== accent ? { ...element, color: accent } : element;
    case "typo":
      if (element.color === TYPO_ORIGINAL_COLOR || element.metal) return element;
      return isNeutralDark(element.color) && element.color !== accent ? { ...element, color: accent } : element;
    case "design": {
      if (!isNeutralDark(element.color)) return element;
      const second = isNeutralDark(element.accent) ? accent : element.accent;
      return element.color === accent && second === element.accent
        ? element
        : { ...element, color: accent, accent: second };
    }
    default:
      return element;
  }
}

function tonedPane(album: Album, pane: Pane, spreadColors: readonly string[]): Pane {
  const own = panesPalette(album, [pane]);
  const palette = own.length > 0 ? own : spreadColors;
  const background = tonedBackground(pane.background, palette);
  const paper = paperOf(background);
  const paperRgb = paper === undefined ? undefined : hexToRgb(paper);
  let elements = pane.elements;
  if (paperRgb && luminance(paperRgb) >= 0.5) {
    const accent = readableAccent(palette, paper!);
    const next = pane.elements.map((element) => tonedElement(element, accent));
    if (next.some((element, i) => element !== pane.elements[i])) elements = next;
  }
  return background === pane.background && elements === pane.elements ? pane : { ...pane, background, elements };
}

/**
 * Recolours plain light or dark backgrounds, tinted textures and neutral dark text of each spread (only the
 * listed ones when given) in the tone of its photos. Spreads whose photos have no palette yet stay as they are;
 * the same album comes back when nothing changes.
 */
export function applyPhotoTones(album: Album, spreadIds?: ReadonlySet<string>): Album {
  let changed = false;
  const spreads = album.spreads.map((spread) => {
    if (spreadIds && !spreadIds.has(spread.id)) return spread;
    const colors = spreadPalette(album, spread);
    if (colors.length === 0) return spread;
    const panes = spread.panes.map((pane) => tonedPane(album, pane, colors));
    if (panes.every((pane, i) => pane === spread.panes[i])) return spread;
    changed = true;
    return { ...spread, panes };
  });
  return changed ? { ...album, spreads } : album;
}
