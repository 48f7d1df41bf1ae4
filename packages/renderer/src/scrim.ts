// Colour text parsing, the graded fill of scrim boxes and the legibility shadow of text.
import type { SolidEdge } from "@quilmora/domain";
import type { Ctx } from "./types";

export interface Rgba {
  readonly r: number;
  readonly g: number;
  readonly b: number;
  /** 0 to 1. */
  readonly a: number;
}

const BLACK: Rgba = Object.freeze({ r: 0, g: 0, b: 0, a: 1 });

const clampByte = (v: number) => Math.min(255, Math.max(0, v));
const clampUnit = (v: number) => Math.min(1, Math.max(0, v));

/** "#rgb", "#rrggbb", "#rrggbbaa" and rgb()/rgba() lists; anything else reads as opaque black. */
export function parseColor(text: string): Rgba {
  const value = text.trim();
  const hex = /^#([0-9a-f]{3}|[0-9a-f]{6}|[0-9a-f]{8})$/i.exec(value)?.[1];
  if (hex) {
    const full = hex.length === 3 ? [...hex].map((c) => c + c).join("") : hex;
    const byte = (i: number) => parseInt(full.slice(i, i + 2), 16);
    return { r: byte(0), g: byte(2), b: byte(4), a: full.length === 8 ? byte(6) / 255 : 1 };
  }
  const list = /^rgba?\(([^)]*)\)$/i.exec(value)?.[1];
  if (list !== undefined) {
    const parts = list
      .split(/[\s,/]+/)
      .filter((part) => part !== "")
      .map(Number);
    if ((parts.length === 3 || parts.length === 4) && parts.every(Number.isFinite)) {
      const [r = 0, g = 0, b = 0, a = 1] = parts;
      return { r: clampByte(r), g: clampByte(g), b: clampByte(b), a: clampUnit(a) };
    }
  }
  return BLACK;
}

/** Relative brightness 0 to 1 from the sRGB values as they are (no linearisation). */
export function luminance(color: Rgba): number {
  return (0.2126 * color.r + 0.7152 * color.g + 0.0722 * color.b) / 255;
}

const SCRIM_STOPS = [
  [0, 1],
  [0.25, 0.72],
  [0.5, 0.38],
  [0.75, 0.12],
  [1, 0],
] as const;

const alphaText = (a: number) => String(Math.round(a * 1000) / 1000);

/**
 * The fill of a box centred on the origin: the plain colour, or for a scrim a ramp from the solid edge's middle
 * to the opposite edge's middle that fades the colour's own alpha out.
 */
export function scrimStyle(ctx: Ctx, fill: string, solidEdge: SolidEdge | undefined, w: number, h: number) {
  if (!solidEdge) return fill;
  const ends = {
    top: [0, -h / 2, 0, h / 2],
    bottom: [0, h / 2, 0, -h / 2],
    left: [-w / 2, 0, w / 2, 0],
    right: [w / 2, 0, -w / 2, 0],
  } as const;
  const [x0, y0, x1, y1] = ends[solidEdge];
  const gradient = ctx.createLinearGradient(x0, y0, x1, y1);
  const { r, g, b, a } = parseColor(fill);
  for (const [at, factor] of SCRIM_STOPS) gradient.addColorStop(at, `rgba(${r},${g},${b},${alphaText(a * factor)})`);
  return gradient;
}

/** Light text gets a dark shadow below it, dark text a light halo. */
export function textShadow(ctx: Ctx, color: string, fontPx: number): void {
  if (luminance(parseColor(color)) > 0.5) {
    ctx.shadowColor = "rgba(0,0,0,0.45)";
    ctx.shadowOffsetY = 0.03 * fontPx;
  } else {
    ctx.shadowColor = "rgba(255,255,255,0.6)";
    ctx.shadowOffsetY = 0;
  }
  ctx.shadowOffsetX = 0;
  ctx.shadowBlur = 0.22 * fontPx;
}

export function clearShadow(ctx: Ctx): void {
  ctx.shadowColor = "rgba(0,0,0,0)";
  ctx.shadowBlur = 0;
  ctx.shadowOffsetX = 0;
  ctx.shadowOffsetY = 0;
}
