// Deterministic synthetic photographs for codec tests, benchmarks and golden files: smooth gradients with soft
// shapes and a little grain, so that encoders see both flat areas and detail.
import { seededRandom } from "@quilmora/color/testing/random";

export function testImageRgb8(width: number, height: number, seed = 1): Uint8Array {
  const random = seededRandom(seed);
  const rgb = new Uint8Array(width * height * 3);
  const cx = width * (0.3 + 0.4 * random());
  const cy = height * (0.3 + 0.4 * random());
  const radius = Math.max(4, Math.min(width, height) / 3);
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const d = Math.hypot(x - cx, y - cy) / radius;
      const spot = d < 1 ? 1 - d : 0;
      const i = (y * width + x) * 3;
      const grain = (random() - 0.5) * 12;
      rgb[i] = clamp8(40 + (170 * x) / width + 60 * spot + grain);
      rgb[i + 1] = clamp8(30 + (150 * y) / height + 40 * Math.sin(x / 9) + grain);
      rgb[i + 2] = clamp8(200 - (120 * (x + y)) / (width + height) + 50 * spot + grain);
    }
  }
  return rgb;
}

/** 16-bit samples with detail in the low bytes too, which 8-bit data scaled by 257 would not have. */
export function testImageRgb16(width: number, height: number, seed = 1): Uint16Array {
  const random = seededRandom(seed);
  const base = testImageRgb8(width, height, seed);
  // A plain loop: Uint16Array.from with a mapping function first gathers every value in a list, which for a
  // benchmark-sized image takes gigabytes and most of a minute.
  const samples = new Uint16Array(base.length);
  for (let i = 0; i < base.length; i++) samples[i] = Math.min(65535, base[i]! * 256 + Math.floor(random() * 256));
  return samples;
}

/** RGB samples as RGBA with opaque alpha (what a canvas gives). */
export function rgbToRgba(rgb: Uint8Array): Uint8Array {
  const rgba = new Uint8Array((rgb.length / 3) * 4);
  for (let i = 0, o = 0; i < rgb.length; i += 3, o += 4) {
    rgba[o] = rgb[i]!;
    rgba[o + 1] = rgb[i + 1]!;
    rgba[o + 2] = rgb[i + 2]!;
    rgba[o + 3] = 255;
  }
  return rgba;
}

function clamp8(v: number): number {
  return v <= 0 ? 0 : v >= 255 ? 255 : Math.round(v);
}
