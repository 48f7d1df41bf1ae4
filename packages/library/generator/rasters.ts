// Photographed-looking textures, decorations and sample photos, computed pixel by pixel from seeded noise.
import { SAMPLE_PHOTO_IDS } from "../src/backgrounds/backgrounds";
import { fbm, grain, seedOf } from "./noise";

export interface Raster {
  readonly width: number;
  readonly height: number;
  /** RGB (3 bytes) or RGBA (4 bytes) per pixel. */
  readonly pixels: Uint8Array;
}

type Rgb = readonly [number, number, number];

const hex = (value: string): Rgb => {
  const n = parseInt(value.slice(1), 16);
  return [(n >> 16) & 255, (n >> 8) & 255, n & 255];
};
const clampByte = (v: number) => (v < 0 ? 0 : v > 255 ? 255 : Math.round(v));
const mix = (a: Rgb, b: Rgb, t: number): Rgb => [
  a[0] + (b[0] - a[0]) * t,
  a[1] + (b[1] - a[1]) * t,
  a[2] + (b[2] - a[2]) * t,
];

/**
 * A smooth tiling field sampled on a coarse grid and interpolated: fractal noise per pixel over millions of
 * pixels would make the build slow, and the fine detail comes from the per-pixel grain instead.
 */
function coarseField(seed: number, width: number, height: number, scale: number, octaves: number, step = 8) {
  const cols = Math.ceil(width / step) + 2;
  const rows = Math.ceil(height / step) + 2;
  const grid = new Float32Array(cols * rows);
  for (let j = 0; j < rows; j++) {
    for (let i = 0; i < cols; i++)
      grid[j * cols + i] = fbm(seed, (i * step) / width, (j * step) / height, scale, octaves);
  }
  return (x: number, y: number): number => {
    const gx = x / step;
    const gy = y / step;
    const i = Math.floor(gx);
    const j = Math.floor(gy);
    const fx = gx - i;
    const fy = gy - j;
    const at = (a: number, b: number) => grid[b * cols + a] ?? 0;
    const top = at(i, j) + (at(i + 1, j) - at(i, j)) * fx;
    const bottom = at(i, j + 1) + (at(i + 1, j + 1) - at(i, j + 1)) * fx;
    return top + (bottom - top) * fy;
  };
}

type TextureKind = "paper" | "linen" | "stone" | "silk" | "velvet";

export interface TextureSpec {
  readonly id: string;
  readonly kind: TextureKind;
  readonly base: string;
  readonly shade: string;
}

/** The eight photographed textures, each seeded by its id. */
export const TEXTURE_SPECS: readonly TextureSpec[] = [
  { id: "b7", kind: "paper", base: "#F4EFE4", shade: "#E2D8C4" },
  { id: "b1", kind: "paper", base: "#EFE2C6", shade: "#D8C39C" },
  { id: "b5", kind: "stone", base: "#A19E98", shade: "#6F6C67" },
  { id: "b4", kind: "silk", base: "#EBC7C0", shade: "#C99A92" },
  { id: "b2", kind: "linen", base: "#707C5B", shade: "#4E5940" },
  { id: "b8", kind: "linen", base: "#27392D", shade: "#142019" },
  { id: "b6", kind: "velvet", base: "#64172A", shade: "#300810" },
  { id: "b3", kind: "stone", base: "#33312F", shade: "#1A1918" },
];

export const TEXTURE_SIDE = 2400;

export function texture(spec: TextureSpec, side = TEXTURE_SIDE): Raster {
  const seed = seedOf(spec.id);
  const base = hex(spec.base);
  const shade = hex(spec.shade);
  const broad = coarseField(seed, side, side, 3, 5);
  const fine = coarseField(seed + 7, side, side, 24, 3, 4);
  const pixels = new Uint8Array(side * side * 3);
  for (let y = 0; y < side; y++) {
    for (let x = 0; x < side; x++) {
      const b = broad(x, y);
      const g = grain(seed, x, y);
      let t: number;
      let lift = 0;
      switch (spec.kind) {
        case "paper":
          // Mottled pulp with short fibres along the grain.
          t = 0.25 * b + 0.35 * fine(x, y) + 0.06 * g + 0.05 * grain(seed + 1, x >> 2, y);
          break;
        case "linen": {
          const warp = Math.sin((x + 6 * fine(x, y)) * 0.9) * 0.5 + 0.5;
          const weft = Math.sin((y + 6 * fine(y, x)) * 0.9) * 0.5 + 0.5;
          t = 0.3 * b + 0.3 * Math.max(warp, weft) + 0.1 * grain(seed + 2, x >> 1, y >> 1) + 0.05 * g;
          break;
        }
        case "stone":
          t = 0.6 * b + 0.3 * fine(x, y) + 0.12 * g;
          if (grain(seed + 3, x >> 1, y >> 1) > 0.985) lift = 40;
          break;
        case "silk":
          t = 0.5 + 0.35 * Math.sin((x + y * 0.3) * 0.004 + b * 9) + 0.03 * g;
          break;
        case "velvet":
          t = 0.7 * b + 0.2 * fine(x, y) + 0.05 * g;
          break;
        default:
          throw new Error(`unknown texture kind ${spec.kind satisfies never}`);
      }
      const k = t < 0 ? 0 : t > 1 ? 1 : t;
      const offset = (y * side + x) * 3;
      pixels[offset] = clampByte(base[0] + (shade[0] - base[0]) * k + lift);
      pixels[offset + 1] = clampByte(base[1] + (shade[1] - base[1]) * k + lift);
      pixels[offset + 2] = clampByte(base[2] + (shade[2] - base[2]) * k + lift);
    }
  }
  return { width: side, height: side, pixels };
}

/** A wax seal: an uneven disc with a pressed ring and heart, lit from the upper left; transparent around. */
export function waxSeal(color: string, highlight: string, side = 512): Raster {
  const seed = seedOf(`seal${color}`);
  const body = hex(color);
  const light = hex(highlight);
  const pixels = new Uint8Array(side * side * 4);
  const c = side / 2;
  for (let y = 0; y < side; y++) {
    for (let x = 0; x < side; x++) {
      const dx = (x - c) / c;
      const dy = (y - c) / c;
      const r = Math.hypot(dx, dy);
      const angle = Math.atan2(dy, dx);
      const rim = 0.86 + 0.06 * fbm(seed, (angle + Math.PI) / (2 * Math.PI), 0.5, 6, 3);
      const alpha = Math.min(1, Math.max(0, (rim - r) * c * 0.8));
      if (alpha <= 0) continue;
      // A heart pressed into the middle and a ring groove around it.
      const hx = dx / 0.32;
      const hy = -(dy + 0.05) / 0.32;
      const heart = (hx * hx + hy * hy - 1) ** 3 - hx * hx * hy * hy * hy < 0;
      const groove = Math.abs(r - 0.62) < 0.025;
      let shadeValue = 0.55 - 0.35 * (dx + dy) * 0.5 - 0.25 * r * r;
      if (heart) shadeValue += 0.2 - 0.25 * (dx + dy);
      if (groove) shadeValue -= 0.25;
      shadeValue += 0.05 * grain(seed, x, y);
      const tone = mix(body, light, Math.min(1, Math.max(0, shadeValue)));
      const offset = (y * side + x) * 4;
      pixels[offset] = clampByte(tone[0]);
      pixels[offset + 1] = clampByte(tone[1]);
      pixels[offset + 2] = clampByte(tone[2]);
      pixels[offset + 3] = clampByte(alpha * 255);
    }
  }
  return { width: side, height: side, pixels };
}

/** Washi tape: a translucent paper strip with thin stripes and torn short ends. */
export function washiTape(width = 780, height = 300): Raster {
  const seed = seedOf("tape");
  const paper = hex("#E9D3CB");
  const stripe = hex("#C98F82");
  const pixels = new Uint8Array(width * height * 4);
  for (let y = 0; y < height; y++) {
    const tear = 10 + 14 * fbm(seed, 0.5, y / height, 8, 3);
    const tearRight = 10 + 14 * fbm(seed + 9, 0.5, y / height, 8, 3);
    for (let x = 0; x < width; x++) {
      const inside = Math.min(x - tear, width - 1 - tearRight - x);
      if (inside <= 0) continue;
      const band = Math.floor((x + y * 0.6) / 26) % 3 === 0;
      const tone = mix(paper, stripe, band ? 0.6 : 0.05 * (1 + grain(seed, x >> 1, y)));
      const offset = (y * width + x) * 4;
      pixels[offset] = clampByte(tone[0]);
      pixels[offset + 1] = clampByte(tone[1]);
      pixels[offset + 2] = clampByte(tone[2]);
      pixels[offset + 3] = clampByte(Math.min(1, inside / 2) * (205 + 20 * grain(seed + 5, x >> 2, y >> 2)));
    }
  }
  return { width, height, pixels };
}

export interface SamplePhotoSpec {
  readonly id: string;
  readonly landscape: boolean;
  readonly sky: readonly [string, string];
  readonly land: readonly [string, string];
  /** "YYYY:MM:DD HH:MM:SS". */
  readonly capturedAt: string;
}

const SKIES: readonly (readonly [string, string])[] = [
  ["#8FB8DE", "#E8F1F8"],
  ["#F2A766", "#FBE3C0"],
  ["#5C6F99", "#D9C2CF"],
  ["#BFD7EA", "#FFFFFF"],
];
const LANDS: readonly (readonly [string, string])[] = [
  ["#4F7A4A", "#1F3A26"],
  ["#A0845C", "#4D3B2A"],
  ["#5E7F8F", "#22343D"],
  ["#7F9A5A", "#3A4A2A"],
];

/** sA to sQ without sP, alternating orientation, taken a quarter hour apart on one wedding day. */
export const SAMPLE_SPECS: readonly SamplePhotoSpec[] = SAMPLE_PHOTO_IDS.map((id, index) => {
  const minutes = 8 * 60 + index * 15;
  const time = `${String(Math.floor(minutes / 60)).padStart(2, "0")}:${String(minutes % 60).padStart(2, "0")}:00`;
  return {
    id,
    landscape: index % 2 === 0,
    sky: SKIES[index % SKIES.length] as readonly [string, string],
    land: LANDS[(index >> 1) % LANDS.length] as readonly [string, string],
    capturedAt: `2026:10:20 ${time}`,
  };
});

/** A made-up landscape: sky, sun and three ridges of hills in aerial perspective. */
export function samplePhoto(spec: SamplePhotoSpec, long = 1800, short = 1200): Raster {
  const width = spec.landscape ? long : short;
  const height = spec.landscape ? short : long;
  const seed = seedOf(spec.id);
  const [skyTop, skyBottom] = [hex(spec.sky[0]), hex(spec.sky[1])];
  const [near, far] = [hex(spec.land[1]), hex(spec.land[0])];
  const haze = hex(spec.sky[1]);
  const sunX = 0.2 + 0.6 * ((seed % 97) / 97);
  const sunY = 0.18 + 0.2 * ((seed % 53) / 53);
  const ridges = [0, 1, 2].map((layer) => {
    const line = new Float32Array(width);
    for (let x = 0; x < width; x++)
      line[x] = 0.45 + layer * 0.14 + 0.16 * (fbm(seed + layer * 31, x / width, layer * 0.37, 3 + layer, 5) - 0.5);
    return line;
  });
  const texture = coarseField(seed + 99, width, height, 20, 3, 4);
  const pixels = new Uint8Array(width * height * 3);
  // Scalars rather than colour arrays: this loop runs millions of times and allocations would dominate it.
  const lands = [0, 1, 2].map((layer) => mix(mix(far, near, layer / 2), haze, 0.45 * (1 - layer / 2)));
  for (let y = 0; y < height; y++) {
    const v = y / height;
    const skyT = Math.min(1, v / 0.6);
    const skyR = skyTop[0] + (skyBottom[0] - skyTop[0]) * skyT;
    const skyG = skyTop[1] + (skyBottom[1] - skyTop[1]) * skyT;
    const skyB = skyTop[2] + (skyBottom[2] - skyTop[2]) * skyT;
    for (let x = 0; x < width; x++) {
      const u = x / width;
      let r = skyR;
      let g = skyG;
      let b = skyB;
      const sun = Math.hypot((u - sunX) * (width / height), v - sunY);
      const glow = sun < 0.05 ? 1 : Math.max(0, 0.35 - sun) * 1.2;
      r += (255 - r) * glow;
      g += (248 - g) * glow;
      b += (222 - b) * glow;
      for (let layer = 0; layer < 3; layer++) {
        if (v >= (ridges[layer]?.[x] ?? 1)) {
          const land = lands[layer] as Rgb;
          const dark = 1 - 0.15 * (texture(x, y) - 0.5);
          r = land[0] * dark;
          g = land[1] * dark;
          b = land[2] * dark;
        }
      }
      const noise = 3 * grain(seed, x, y);
      const offset = (y * width + x) * 3;
      pixels[offset] = clampByte(r + noise);
      pixels[offset + 1] = clampByte(g + noise);
      pixels[offset + 2] = clampByte(b + noise);
    }
  }
  return { width, height, pixels };
}
