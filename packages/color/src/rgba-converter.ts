// In-place conversion of 8-bit RGBA buffers, used on 8-bit canvases before the browser's own JPEG encoder.
import { SPACES, conversionMatrix, type RgbSpaceId } from "./spaces";
import { decode, encode } from "./transfer";

export type RgbaConverter = (rgba: Uint8Array | Uint8ClampedArray) => void;

export function createRgbaConverter(from: RgbSpaceId, to: RgbSpaceId): RgbaConverter {
  if (from === to) return () => {};
  const source = SPACES[from].transfer;
  const target = SPACES[to].transfer;
  const dec = new Float64Array(256);
  for (let i = 0; i < 256; i++) dec[i] = decode(source, i / 255);
  // A linear table of 65,536 steps keeps the error under half an 8-bit step.
  const enc = new Uint8Array(65536);
  for (let i = 0; i < 65536; i++) enc[i] = Math.round(encode(target, i / 65535) * 255);
  const [[m00, m01, m02], [m10, m11, m12], [m20, m21, m22]] = conversionMatrix(from, to);
  const idx = (v: number): number => (v <= 0 ? 0 : v >= 1 ? 65535 : Math.trunc(v * 65535 + 0.5));
  return (rgba) => {
    for (let p = 0; p + 3 < rgba.length; p += 4) {
      const r = dec[rgba[p]!]!;
      const g = dec[rgba[p + 1]!]!;
      const b = dec[rgba[p + 2]!]!;
      rgba[p] = enc[idx(m00 * r + m01 * g + m02 * b)]!;
      rgba[p + 1] = enc[idx(m10 * r + m11 * g + m12 * b)]!;
      rgba[p + 2] = enc[idx(m20 * r + m21 * g + m22 * b)]!;
    }
  };
}
