// The studio's mark on small images that leave the program: its options, their limits, and where the marks go.
// Placement is pure arithmetic so that the preview overlay and the exported images agree to the pixel.

export const BRAND_SOURCES = ["logo", "text"] as const;
export type BrandSource = (typeof BRAND_SOURCES)[number];

export const BRAND_FONTS = ["serif", "sans", "script"] as const;
export type BrandFont = (typeof BRAND_FONTS)[number];

export const BRAND_TEXT_COLORS = ["white", "black"] as const;
export type BrandTextColor = (typeof BRAND_TEXT_COLORS)[number];

export const BRAND_STYLES = ["mark", "faint", "tile"] as const;
export type BrandStyle = (typeof BRAND_STYLES)[number];

export const BRAND_POSITIONS = ["top-left", "top-right", "center", "bottom-left", "bottom-right"] as const;
export type BrandPosition = (typeof BRAND_POSITIONS)[number];

export type BrandTarget = "review" | "social";

export interface StudioBrandOptions {
  /** Choosing the logo without having one falls back to the text. */
  readonly source: BrandSource;
  readonly text: string;
  readonly font: BrandFont;
  readonly textColor: BrandTextColor;
  readonly style: BrandStyle;
  /** Used by the `mark` style only. */
  readonly position: BrandPosition;
  /** The mark's long side, in percent of the image width. */
  readonly sizePct: number;
  readonly opacityPct: number;
  /** Percent of the image's short side, so top and side margins are equal. */
  readonly marginPct: number;
}

export const BRAND_LIMITS = Object.freeze({
  sizePct: Object.freeze({ min: 3, max: 70 }),
  opacityPct: Object.freeze({ min: 5, max: 100 }),
  marginPct: Object.freeze({ min: 0, max: 15 }),
  textMax: 60,
});

/** Size and opacity that suit each style; applied when the style changes. */
export const BRAND_STYLE_PRESETS: Readonly<
  Record<BrandStyle, { readonly sizePct: number; readonly opacityPct: number }>
> = Object.freeze({
  mark: Object.freeze({ sizePct: 14, opacityPct: 85 }),
  faint: Object.freeze({ sizePct: 55, opacityPct: 22 }),
  tile: Object.freeze({ sizePct: 22, opacityPct: 16 }),
});

export const DEFAULT_BRAND_OPTIONS: StudioBrandOptions = Object.freeze({
  source: "logo",
  text: "",
  font: "serif",
  textColor: "white",
  style: "mark",
  position: "bottom-right",
  sizePct: 14,
  opacityPct: 85,
  marginPct: 3,
});

export const TILE_ROTATION_DEG = -30;
/** Gap between tiled marks, as a fraction of one mark's width. */
export const TILE_GAP = 0.6;
/** Beyond this many tiled marks the grid spreads out: fast to draw and calm to look at. */
export const MAX_TILES = 400;

/** One mark in image pixels from the top-left, unrotated, turned by `rotationDeg` about its centre. */
export interface BrandBox {
  readonly x: number;
  readonly y: number;
  readonly w: number;
  readonly h: number;
  readonly rotationDeg: number;
}

function clampNumber(value: number, limits: { readonly min: number; readonly max: number }): number {
  return Number.isFinite(value) ? Math.min(limits.max, Math.max(limits.min, value)) : limits.min;
}

/** Options within their limits: whole percents for size and opacity, half percents for the margin. */
export function clampBrandOptions(options: StudioBrandOptions): StudioBrandOptions {
  const text = [...options.text].slice(0, BRAND_LIMITS.textMax).join("");
  const sizePct = Math.round(clampNumber(options.sizePct, BRAND_LIMITS.sizePct));
  const opacityPct = Math.round(clampNumber(options.opacityPct, BRAND_LIMITS.opacityPct));
  const marginPct = Math.round(clampNumber(options.marginPct, BRAND_LIMITS.marginPct) * 2) / 2;
  if (
    text === options.text &&
    sizePct === options.sizePct &&
    opacityPct === options.opacityPct &&
    marginPct === options.marginPct
  ) {
    return options;
  }
  return { ...options, text, sizePct, opacityPct, marginPct };
}

/** A new style with its preset size and opacity; the user may adjust them afterwards. */
export function withBrandStyle(options: StudioBrandOptions, style: BrandStyle): StudioBrandOptions {
  return { ...options, style, ...BRAND_STYLE_PRESETS[style] };
}

/** What will actually be drawn: the logo when chosen and present, else the name, else nothing. */
export function effectiveBrandSource(options: StudioBrandOptions, hasLogo: boolean): BrandSource | null {
  if (options.source === "logo" && hasLogo) return "logo";
  return options.text.trim() !== "" ? "text" : null;
}

const positive = (value: number) => Number.isFinite(value) && value > 0;

/**
 * The boxes of the marks on an image of `width` × `height` pixels for a mark of `aspect` (width / height). The size
 * applies to the mark's long side, so a tall logo or a one-word name never grows beyond the chosen size.
 */
export function placeBrandMarks(
  image: { readonly width: number; readonly height: number },
  aspect: number,
  options: StudioBrandOptions,
): BrandBox[] {
  const { width: W, height: H } = image;
  if (!positive(W) || !positive(H) || !positive(aspect)) return [];
  const clamped = clampBrandOptions(options);
  const long = (clamped.sizePct / 100) * W;
  const width = aspect >= 1 ? long : long * aspect;
  const height = aspect >= 1 ? long / aspect : long;
  if (clamped.style === "tile") return tileMarks(W, H, width, height);

  const margin = clamped.style === "mark" ? (clamped.marginPct / 100) * Math.min(W, H) : 0;
  const k = Math.max(0, Math.min(1, (W - 2 * margin) / width, (H - 2 * margin) / height));
  const w = width * k;
  const h = height * k;
  const position: BrandPosition = clamped.style === "mark" ? clamped.position : "center";
  const x = position.endsWith("left") ? margin : position.endsWith("right") ? W - margin - w : (W - w) / 2;
  const y = position.startsWith("top") ? margin : position.startsWith("bottom") ? H - margin - h : (H - h) / 2;
  return [{ x, y, w, h, rotationDeg: 0 }];
}

/** Staggered rows turned about the image centre, reaching past every corner at this angle. */
function tileMarks(W: number, H: number, width: number, height: number): BrandBox[] {
  let sx = width * (1 + TILE_GAP);
  let sy = height + width * TILE_GAP;
  const reach = Math.hypot(W, H) / 2 + Math.max(width, height);
  const estimate = ((2 * reach) / sx + 1) * ((2 * reach) / sy + 1);
  if (estimate > MAX_TILES) {
    const spread = Math.sqrt(estimate / MAX_TILES);
    sx *= spread;
    sy *= spread;
  }
  const rows = Math.ceil(reach / sy);
  const cols = Math.ceil(reach / sx) + 1;
  const radians = (TILE_ROTATION_DEG * Math.PI) / 180;
  const cos = Math.cos(radians);
  const sin = Math.sin(radians);
  const cx = W / 2;
  const cy = H / 2;
  const slack = Math.hypot(width, height) / 2;
  const boxes: BrandBox[] = [];
  for (let j = -rows; j <= rows; j++) {
    for (let i = -cols; i <= cols; i++) {
      const u = i * sx + (Math.abs(j) % 2 === 1 ? sx / 2 : 0);
      const v = j * sy;
      const px = cx + u * cos - v * sin;
      const py = cy + u * sin + v * cos;
      if (px < -slack || py < -slack || px > W + slack || py > H + slack) continue;
      boxes.push({ x: px - width / 2, y: py - height / 2, w: width, h: height, rotationDeg: TILE_ROTATION_DEG });
    }
  }
  return boxes;
}

/** Logo files: PNG and JPEG up to 10 MB, SVG up to 2 MB, at most 60 million pixels; stored at 1024 px long side. */
export const LOGO_MAX_BYTES = 10 * 1_048_576;
export const SVG_MAX_BYTES = 2 * 1_048_576;
export const LOGO_MAX_PIXELS = 60_000_000;
export const LOGO_MAX_SIDE = 1024;
export const LOGO_ACCEPT = "image/png,image/jpeg,image/svg+xml,.png,.jpg,.jpeg,.svg";
