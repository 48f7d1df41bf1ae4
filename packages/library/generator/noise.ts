// Seeded randomness for the generated content: the same seed always draws the same files.

import { seededRandom } from "@quilmora/color/testing/random";

export { seededRandom };

/** A stable seed from a name, so that each file has its own stream. */
export function seedOf(name: string): number {
  let hash = 2166136261;
  for (let i = 0; i < name.length; i++) hash = Math.imul(hash ^ name.charCodeAt(i), 16777619);
  return hash >>> 0;
}

/** Integer lattice hash in [0, 1). */
function lattice(seed: number, x: number, y: number): number {
  let h = Math.imul(x, 374761393) + Math.imul(y, 668265263) + Math.imul(seed, 2246822519);
  h = Math.imul(h ^ (h >>> 13), 1274126177);
  return ((h ^ (h >>> 16)) >>> 0) / 4294967296;
}

const smooth = (t: number) => t * t * (3 - 2 * t);

/** Value noise in [0, 1), repeating every `period` cells so that textures tile. */
export function valueNoise(seed: number, x: number, y: number, period: number): number {
  const x0 = Math.floor(x);
  const y0 = Math.floor(y);
  const fx = smooth(x - x0);
  const fy = smooth(y - y0);
  const wrap = (v: number) => ((v % period) + period) % period;
  const a = lattice(seed, wrap(x0), wrap(y0));
  const b = lattice(seed, wrap(x0 + 1), wrap(y0));
  const c = lattice(seed, wrap(x0), wrap(y0 + 1));
  const d = lattice(seed, wrap(x0 + 1), wrap(y0 + 1));
  return a + (b - a) * fx + (c - a) * fy + (a - b - c + d) * fx * fy;
}

/** Fractal sum of value noise over `octaves`, in about [0, 1). `scale` is cells across the tile. */
export function fbm(seed: number, u: number, v: number, scale: number, octaves: number): number {
  let sum = 0;
  let amplitude = 0.5;
  let total = 0;
  let frequency = scale;
  for (let o = 0; o < octaves; o++) {
    sum += amplitude * valueNoise(seed + o * 101, u * frequency, v * frequency, frequency);
    total += amplitude;
    amplitude *= 0.5;
    frequency *= 2;
  }
  return sum / total;
}

/** Per-pixel grain in [-1, 1). */
export function grain(seed: number, x: number, y: number): number {
  return lattice(seed, x, y) * 2 - 1;
}
