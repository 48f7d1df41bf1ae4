import { decode } from "@quilmora/color";
import type { PatternTint } from "./backgrounds";
import PATTERN_COLORS from "./pattern-colors.json";

export interface PatternColors {
  /** `#RRGGBB`, upper case. */
  readonly ground: string;
  /** The colour farthest from the ground; absent when every colour is the ground. */
  readonly ink?: string;
}

type Lab = readonly [number, number, number];

const HEX_COLOR = /#([0-9a-fA-F]{6})(?![0-9a-fA-F])/g;
const SRGB = { kind: "srgb" } as const;

function bytesOf(hex: string): [number, number, number] {
  const value = parseInt(hex.slice(1), 16);
  return [(value >> 16) & 255, (value >> 8) & 255, value & 255];
}

/** sRGB to OKLab with the standard matrices. */
export function oklab(hex: string): Lab {
  const [r, g, b] = bytesOf(hex).map((byte) => decode(SRGB, byte / 255)) as [number, number, number];
  const l = Math.cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
  const m = Math.cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
  const s = Math.cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
  return [
    0.2104542553 * l + 0.793617785 * m - 0.0040720468 * s,
    1.9779984951 * l - 2.428592205 * m + 0.4505937099 * s,
    0.0259040371 * l + 0.7827717662 * m - 0.808675766 * s,
  ];
}

export function oklabDistance(a: string, b: string): number {
  const [l1, a1, b1] = oklab(a);
  const [l2, a2, b2] = oklab(b);
  return Math.hypot(l1 - l2, a1 - a2, b1 - b2);
}

const RECT = /<rect\b([^>]*)>/g;
const attribute = (attrs: string, name: string): string | undefined =>
  new RegExp(`\\s${name}\\s*=\\s*"([^"]*)"`).exec(attrs)?.[1];

/** The fill of the first square rectangle (the full-size ground), when it is a six-digit hex colour. */
function groundOf(svg: string): string | undefined {
  for (const [, attrs = ""] of svg.matchAll(RECT)) {
    const width = attribute(attrs, "width");
    const height = attribute(attrs, "height");
    if (width === undefined || height === undefined || Number(width) !== Number(height)) continue;
    const fill = attribute(attrs, "fill");
    return fill && /^#[0-9a-fA-F]{6}$/.test(fill) ? fill.toUpperCase() : undefined;
  }
  return undefined;
}

/** Ground and ink of a pattern file as drawn; none without a square ground rectangle. */
export function patternColors(svg: string): PatternColors | undefined {
  const ground = groundOf(svg);
  if (!ground) return undefined;
  let ink: string | undefined;
  let farthest = 0;
  const seen = new Set<string>();
  for (const [match] of svg.matchAll(HEX_COLOR)) {
    const color = match.toUpperCase();
    if (seen.has(color)) continue;
    seen.add(color);
    const distance = oklabDistance(color, ground);
    if (distance > farthest) {
      farthest = distance;
      ink = color;
    }
  }
  return ink ? { ground, ink } : { ground };
}

const hexByte = (value: number) =>
  Math.min(255, Math.max(0, Math.round(value)))
    .toString(16)
    .toUpperCase()
    .padStart(2, "0");

/**
 * The pattern in the tint's two colours: the ground becomes the tint's ground, the farthest colour its ink, and
 * every colour between them a mix by its OKLab distance from the ground, so layered motifs keep their steps.
 */
export function recolorPattern(svg: string, tint: PatternTint): string {
  const own = patternColors(svg);
  if (!own) return svg;
  const far = own.ink ? oklabDistance(own.ground, own.ink) : 0;
  const ground = bytesOf(tint.ground);
  const ink = bytesOf(tint.ink);
  const memo = new Map<string, string>();
  return svg.replace(HEX_COLOR, (match) => {
    const color = match.toUpperCase();
    const known = memo.get(color);
    if (known) return known;
    let result: string;
    if (color === own.ground || far === 0) result = `#${ground.map(hexByte).join("")}`;
    else {
      const t = Math.min(1, oklabDistance(color, own.ground) / far);
      result = `#${ground.map((g, i) => hexByte(g + ((ink[i] ?? 0) - g) * t)).join("")}`;
    }
    memo.set(color, result);
    return result;
  });
}

const COLORS_BY_ID: Readonly<Record<string, PatternColors>> = PATTERN_COLORS;

/** Ground and ink of a library pattern as drawn; none for a photographed texture or an unknown id. */
export function patternColorsOf(id: string): PatternColors | undefined {
  return Object.hasOwn(COLORS_BY_ID, id) ? COLORS_BY_ID[id] : undefined;
}
