// Canvas pixels (8-bit or half-float RGBA) to the RGB samples of an output file. The arithmetic is shared with
// the shell's band colour mapping: doubles, sums left to right, one rounding at the final table lookup.
import { halfTable } from "./half-float";
import { rgbExtractorTables, type OutputBits, type RgbExtractorTables } from "./extractor-tables";
import type { RgbSpaceId } from "./spaces";

export type PixelInput =
  | { readonly kind: "u8"; readonly data: Uint8Array | Uint8ClampedArray }
  | { readonly kind: "f16"; readonly bits: Uint16Array };

export type RgbExtractor = (input: PixelInput) => Uint8Array | Uint16Array;

export function createRgbExtractor(from: RgbSpaceId, to: RgbSpaceId, bits: OutputBits): RgbExtractor {
  return createRgbExtractorFromTables(rgbExtractorTables(from, to, bits));
}

/** The extractor over tables the caller already holds (tables are built once per export and reused). */
export function createRgbExtractorFromTables(tables: RgbExtractorTables): RgbExtractor {
  const maxOut = tables.bits === 16 ? 65535 : 255;
  const newOutput = (samples: number): Uint8Array | Uint16Array =>
    tables.bits === 16 ? new Uint16Array(samples) : new Uint8Array(samples);

  return (input) => {
    const values = input.kind === "u8" ? input.data : input.bits;
    const pixels = Math.floor(values.length / 4);
    const out = newOutput(pixels * 3);
    if (tables.same) {
      if (input.kind === "u8") copySame8(input.data, out, pixels, tables.bits);
      else scaleSameHalf(input.bits, out, pixels, maxOut);
    } else {
      const decode = input.kind === "u8" ? tables.dec8 : tables.decHalf();
      convert(values, decode, tables, out, pixels);
    }
    return out;
  };
}

function copySame8(
  data: Uint8Array | Uint8ClampedArray,
  out: Uint8Array | Uint16Array,
  pixels: number,
  bits: OutputBits,
) {
  const factor = bits === 16 ? 257 : 1;
  for (let i = 0, p = 0, o = 0; i < pixels; i++, p += 4, o += 3) {
    out[o] = data[p]! * factor;
    out[o + 1] = data[p + 1]! * factor;
    out[o + 2] = data[p + 2]! * factor;
  }
}

function scaleSameHalf(bits: Uint16Array, out: Uint8Array | Uint16Array, pixels: number, maxOut: number) {
  // The shared half table is already clamped to [0, 1] with NaN as 0.
  const half = halfTable();
  for (let i = 0, p = 0, o = 0; i < pixels; i++, p += 4, o += 3) {
    out[o] = Math.round(half[bits[p]!]! * maxOut);
    out[o + 1] = Math.round(half[bits[p + 1]!]! * maxOut);
    out[o + 2] = Math.round(half[bits[p + 2]!]! * maxOut);
  }
}

function convert(
  values: ArrayLike<number>,
  decode: Float64Array | Float32Array,
  tables: RgbExtractorTables,
  out: Uint8Array | Uint16Array,
  pixels: number,
) {
  const m = tables.matrix;
  const m00 = m[0]!,
    m01 = m[1]!,
    m02 = m[2]!;
  const m10 = m[3]!,
    m11 = m[4]!,
    m12 = m[5]!;
  const m20 = m[6]!,
    m21 = m[7]!,
    m22 = m[8]!;
  const enc = tables.enc;
  for (let i = 0, p = 0, o = 0; i < pixels; i++, p += 4, o += 3) {
    const r = decode[values[p]!]!;
    const g = decode[values[p + 1]!]!;
    const b = decode[values[p + 2]!]!;
    out[o] = enc[sqrtIndex(m00 * r + m01 * g + m02 * b)]!;
    out[o + 1] = enc[sqrtIndex(m10 * r + m11 * g + m12 * b)]!;
    out[o + 2] = enc[sqrtIndex(m20 * r + m21 * g + m22 * b)]!;
  }
}

/** Index into the encode table; NaN and non-positive values give 0. */
export function sqrtIndex(lin: number): number {
  if (!(lin > 0)) return 0;
  if (lin >= 1) return 65536;
  return Math.trunc(Math.sqrt(lin) * 65536 + 0.5);
}
