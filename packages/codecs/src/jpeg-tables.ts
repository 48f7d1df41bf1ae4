// The standard tables of a baseline JPEG (Annex K of the JPEG standard) and what is derived from them once.
import { isIntegerIn, isJpegQuality } from "./numbers";

export const JPEG_QUALITY_MESSAGE = "Chất lượng JPEG không hợp lệ";
export const HUFFMAN_TABLE_MESSAGE = "Bảng Huffman không hợp lệ";

/** Luminance quantisation table (K.1), natural (row-major) order. */
export const BASE_LUMINANCE_QUANT: readonly number[] = [
  16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55, 14, 13, 16, 24, 40, 57, 69, 56, 14, 17, 22, 29, 51,
  87, 80, 62, 18, 22, 37, 56, 68, 109, 103, 77, 24, 35, 55, 64, 81, 104, 113, 92, 49, 64, 78, 87, 103, 121, 120, 101,
  72, 92, 95, 98, 112, 100, 103, 99,
];

/** Chrominance quantisation table (K.2), natural order. */
export const BASE_CHROMINANCE_QUANT: readonly number[] = [
  17,
  18,
  24,
  47,
  99,
  99,
  99,
  99,
  18,
  21,
  26,
  66,
  99,
  99,
  99,
  99,
  24,
  26,
  56,
  99,
  99,
  99,
  99,
  99,
  47,
  66,
  99,
  99,
  99,
  99,
  99,
  99,
  ...new Array<number>(32).fill(99),
];

/** The natural position of the k-th coefficient in zigzag order. */
export const ZIGZAG_NATURAL: readonly number[] = [
  0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32, 25, 18, 11, 4, 5, 12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6, 7, 14, 21, 28,
  35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47,
  55, 62, 63,
];

/** For each natural position, its zigzag index. */
export const ZIGZAG: readonly number[] = (() => {
  const zigzag = new Array<number>(64);
  ZIGZAG_NATURAL.forEach((natural, k) => (zigzag[natural] = k));
  return zigzag;
})();

/** Scale factors of the AAN forward DCT, by row or column index. */
export const AAN_SCALE: readonly number[] = [
  1, 1.387039845, 1.306562965, 1.175875602, 1, 0.785694958, 0.5411961, 0.275899379,
];

/** A Huffman table as the 16 code-length counts and the symbols in code order. */
export interface HuffmanSpec {
  readonly counts: readonly number[];
  readonly symbols: readonly number[];
}

const AC_LUMINANCE_SYMBOLS = [
  0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07, 0x22, 0x71, 0x14,
  0x32, 0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52, 0xd1, 0xf0, 0x24, 0x33, 0x62, 0x72, 0x82, 0x09,
  0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a,
  0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64, 0x65,
  0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88,
  0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9,
  0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca,
  0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea,
  0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa,
];

const AC_CHROMINANCE_SYMBOLS = [
  0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61, 0x71, 0x13, 0x22, 0x32,
  0x81, 0x08, 0x14, 0x42, 0x91, 0xa1, 0xb1, 0xc1, 0x09, 0x23, 0x33, 0x52, 0xf0, 0x15, 0x62, 0x72, 0xd1, 0x0a, 0x16,
  0x24, 0x34, 0xe1, 0x25, 0xf1, 0x17, 0x18, 0x19, 0x1a, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x35, 0x36, 0x37, 0x38, 0x39,
  0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64,
  0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x82, 0x83, 0x84, 0x85, 0x86,
  0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7,
  0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8,
  0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9,
  0xea, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa,
];

const DC_SYMBOLS = [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11];

export const DC_LUMINANCE: HuffmanSpec = {
  counts: [0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0],
  symbols: DC_SYMBOLS,
};
export const DC_CHROMINANCE: HuffmanSpec = {
  counts: [0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0],
  symbols: DC_SYMBOLS,
};
export const AC_LUMINANCE: HuffmanSpec = {
  counts: [0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d],
  symbols: AC_LUMINANCE_SYMBOLS,
};
export const AC_CHROMINANCE: HuffmanSpec = {
  counts: [0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77],
  symbols: AC_CHROMINANCE_SYMBOLS,
};

/** Per-symbol codes and lengths (length 0: the symbol has no code). */
export interface HuffmanCodes {
  readonly code: Uint16Array;
  readonly length: Uint8Array;
}

/** Canonical codes: counted up from 0 within a length, shifted left by one when moving to the next length. */
export function huffmanCodes(spec: HuffmanSpec): HuffmanCodes {
  const { counts, symbols } = spec;
  const countsValid = counts.length === 16 && counts.every((count) => isIntegerIn(count, 0, 256));
  if (!countsValid || counts.reduce((sum, count) => sum + count, 0) !== symbols.length) {
    throw new Error(HUFFMAN_TABLE_MESSAGE);
  }
  if (symbols.length > 256 || !symbols.every((symbol) => isIntegerIn(symbol, 0, 255))) {
    throw new Error(HUFFMAN_TABLE_MESSAGE);
  }
  const code = new Uint16Array(256);
  const length = new Uint8Array(256);
  let next = 0;
  let k = 0;
  for (let bits = 1; bits <= 16; bits++) {
    for (let i = 0; i < counts[bits - 1]!; i++) {
      const symbol = symbols[k++]!;
      code[symbol] = next++;
      length[symbol] = bits;
    }
    // More codes of a length than its bits can count would give codes longer than their length.
    if (next > 1 << bits) throw new Error(HUFFMAN_TABLE_MESSAGE);
    next <<= 1;
  }
  return { code, length };
}

export const DC_LUMINANCE_CODES = huffmanCodes(DC_LUMINANCE);
export const AC_LUMINANCE_CODES = huffmanCodes(AC_LUMINANCE);
export const DC_CHROMINANCE_CODES = huffmanCodes(DC_CHROMINANCE);
export const AC_CHROMINANCE_CODES = huffmanCodes(AC_CHROMINANCE);

export interface QuantTables {
  readonly luminance: Uint8Array;
  readonly chrominance: Uint8Array;
}

/** Quantisation tables scaled from the standard ones by a quality in (0, 1]; 1 gives all ones. */
export function jpegQuantTables(quality: number): QuantTables {
  if (!isJpegQuality(quality)) throw new Error(JPEG_QUALITY_MESSAGE);
  const q = Math.min(100, Math.max(1, Math.round(quality * 100)));
  const scale = q < 50 ? 5000 / q : 200 - 2 * q;
  const scaled = (base: readonly number[]) =>
    Uint8Array.from(base, (v) => Math.min(255, Math.max(1, Math.floor((v * scale + 50) / 100))));
  return { luminance: scaled(BASE_LUMINANCE_QUANT), chrominance: scaled(BASE_CHROMINANCE_QUANT) };
}

export interface Divisors {
  readonly luminance: Float32Array;
  readonly chrominance: Float32Array;
}

/** Quantisation folded into the DCT scaling: one single-precision multiplier per natural position. */
export function jpegDivisors(quality: number): Divisors {
  const tables = jpegQuantTables(quality);
  const divisors = (quant: Uint8Array) => {
    const div = new Float32Array(64);
    for (let r = 0; r < 8; r++) {
      for (let c = 0; c < 8; c++) div[r * 8 + c] = 1 / (quant[r * 8 + c]! * AAN_SCALE[r]! * AAN_SCALE[c]! * 8);
    }
    return div;
  };
  return { luminance: divisors(tables.luminance), chrominance: divisors(tables.chrominance) };
}
