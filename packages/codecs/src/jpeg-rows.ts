// Entropy-coded data of one band of block rows. Every block row is its own restart interval (DC predictors reset,
// byte-aligned end, RST marker), so bands are encoded independently and simply concatenated. The shell's band
// encoder must give these very bytes: the colour transform, the AAN DCT (row pass first, double intermediates,
// single-precision outputs), the divisors and the rounding are part of the format, not implementation detail.
import {
  AC_CHROMINANCE_CODES,
  AC_LUMINANCE_CODES,
  DC_CHROMINANCE_CODES,
  DC_LUMINANCE_CODES,
  JPEG_QUALITY_MESSAGE,
  ZIGZAG,
  ZIGZAG_NATURAL,
  jpegDivisors,
  type Divisors,
  type HuffmanCodes,
} from "./jpeg-tables";
import { JPEG_MAX_DIMENSION, JPEG_SIZE_MESSAGE } from "./jpeg-header";
import { isIntegerIn, isJpegQuality } from "./numbers";

export const JPEG_BAND_MESSAGE = "Dải ảnh JPEG không hợp lệ";

/** The zigzag index of each natural position: the DCT writes its coefficients in zigzag order. */
const ZIGZAG_INDEX = Int32Array.from(ZIGZAG);

/** A table's codes as one number per symbol, code << 8 | length, so that coding a symbol takes one load. */
function packed(codes: HuffmanCodes): Int32Array {
  return Int32Array.from(codes.length, (length, symbol) => (codes.code[symbol]! << 8) | length);
}

const DC_LUMINANCE = packed(DC_LUMINANCE_CODES);
const AC_LUMINANCE = packed(AC_LUMINANCE_CODES);
const DC_CHROMINANCE = packed(DC_CHROMINANCE_CODES);
const AC_CHROMINANCE = packed(AC_CHROMINANCE_CODES);
const quantised = new Int32Array(64);

let cachedQuality = NaN;
let cachedDivisors: Divisors | undefined;

/** The divisors of a quality in zigzag order, the order of the DCT's coefficients. */
function divisorsFor(quality: number): Divisors {
  if (cachedDivisors === undefined || quality !== cachedQuality) {
    const natural = jpegDivisors(quality);
    const zigzag = (div: Float32Array) => Float32Array.from(ZIGZAG_NATURAL, (n) => div[n]!);
    cachedDivisors = { luminance: zigzag(natural.luminance), chrominance: zigzag(natural.chrominance) };
    cachedQuality = quality;
  }
  return cachedDivisors;
}

/**
 * The bit stream of a band: bits are packed most significant first and every completed 0xFF byte is followed by a
 * stuffed 0x00. Bits gather in a 32-bit word that is written whole when full, so the common write is a shift and
 * an or; only a word that holds an 0xFF byte takes the byte-by-byte path.
 */
class BitWriter {
  buf = new Uint8Array(0);
  pos = 0;
  /** The waiting bits, in the low 32 − `free` bits; bits above them are left over and shifted out. */
  bits = 0;
  free = 32;

  /** Starts a new stream in a buffer of at least `capacity` bytes (the buffer is kept from band to band). */
  start(capacity: number): void {
    if (this.buf.length < capacity) this.buf = new Uint8Array(capacity);
    this.pos = 0;
    this.bits = 0;
    this.free = 32;
  }

  /** Makes room for `bytes` more bytes, doubling the buffer as often as needed. */
  reserve(bytes: number): void {
    if (this.pos + bytes <= this.buf.length) return;
    let size = this.buf.length * 2;
    while (size < this.pos + bytes) size *= 2;
    const grown = new Uint8Array(size);
    grown.set(this.buf.subarray(0, this.pos));
    this.buf = grown;
  }

  /** Writes `code`, which holds exactly `n` bits (n < 32). */
  put(code: number, n: number): void {
    const free = this.free;
    if (n < free) {
      this.bits = (this.bits << n) | code;
      this.free = free - n;
      return;
    }
    const rest = n - free;
    this.word((this.bits << free) | (code >>> rest));
    this.bits = code;
    this.free = 32 - rest;
  }

  /** Pads to a byte boundary with 1-bits (the padding byte is stuffed like any other). */
  alignWithOnes(): void {
    let waiting = 32 - this.free;
    const bits = this.bits;
    while (waiting >= 8) {
      waiting -= 8;
      this.byte((bits >>> waiting) & 0xff);
    }
    if (waiting > 0) {
      const pad = 8 - waiting;
      this.byte(((bits << pad) | ((1 << pad) - 1)) & 0xff);
    }
    this.bits = 0;
    this.free = 32;
  }

  marker(code: number): void {
    this.buf[this.pos++] = 0xff;
    this.buf[this.pos++] = code;
  }

  private word(w: number): void {
    // (x − 0x01010101) & ~x & 0x80808080 is non-zero exactly when x has a zero byte; here x = ~w.
    if (((~w - 0x01010101) & w & 0x80808080) === 0) {
      const buf = this.buf;
      const pos = this.pos;
      buf[pos] = w >>> 24;
      buf[pos + 1] = w >>> 16;
      buf[pos + 2] = w >>> 8;
      buf[pos + 3] = w;
      this.pos = pos + 4;
      return;
    }
    this.byte(w >>> 24);
    this.byte((w >>> 16) & 0xff);
    this.byte((w >>> 8) & 0xff);
    this.byte(w & 0xff);
  }

  private byte(b: number): void {
    this.buf[this.pos++] = b;
    if (b === 0xff) this.buf[this.pos++] = 0;
  }
}

// The band's Y, Cb and Cr block rows and its bit stream, kept from band to band: allocating them for every band
// costs more than coding a small one.
let planes = new Float32Array(0);
const writer = new BitWriter();

/** One band's entropy-coded data; `firstMcuRow` and `totalMcuRows` place its block rows in the whole image. */
export function encodeJpegRows(
  rgb: Uint8Array,
  width: number,
  rows: number,
  quality: number,
  firstMcuRow: number,
  totalMcuRows: number,
): Uint8Array {
  checkBand(rgb, width, rows, quality, firstMcuRow, totalMcuRows);
  const divisors = divisorsFor(quality);
  const mcuRows = Math.ceil(rows / 8);
  const mcusPerRow = Math.ceil(width / 8);
  const planeWidth = mcusPerRow * 8;
  if (planes.length < planeWidth * 24) planes = new Float32Array(planeWidth * 24);
  const planeY = planes.subarray(0, planeWidth * 8);
  const planeCb = planes.subarray(planeWidth * 8, planeWidth * 16);
  const planeCr = planes.subarray(planeWidth * 16, planeWidth * 24);
  const rowPass = new Float32Array(64);
  const coefficients = new Float32Array(64);
  writer.start(Math.max(1024, Math.floor((width * rows * 3) / 2)));

  for (let mr = 0; mr < mcuRows; mr++) {
    fillPlanes(rgb, width, rows, mr * 8, planeWidth, planeY, planeCb, planeCr);
    codeBlockRow(writer, divisors, mcusPerRow, planeWidth, planeY, planeCb, planeCr, rowPass, coefficients);
    writer.reserve(8);
    writer.alignWithOnes();
    const globalRow = firstMcuRow + mr;
    if (globalRow < totalMcuRows - 1) writer.marker(0xd0 + (globalRow % 8));
  }
  return writer.buf.slice(0, writer.pos);
}

/**
 * Refuses a band that cannot be coded as asked: sizes outside a JPEG's 1..65535, RGB data of another length than
 * width · rows · 3, or block rows outside the image. Only the image's last band may end inside a block row; an
 * earlier one would have its last row repeated into rows of the image that follow.
 */
function checkBand(
  rgb: Uint8Array,
  width: number,
  rows: number,
  quality: number,
  firstMcuRow: number,
  totalMcuRows: number,
): void {
  if (!isIntegerIn(width, 1, JPEG_MAX_DIMENSION)) throw new Error(JPEG_SIZE_MESSAGE);
  if (!isJpegQuality(quality)) throw new Error(JPEG_QUALITY_MESSAGE);
  if (!isIntegerIn(rows, 1, JPEG_MAX_DIMENSION) || !isIntegerIn(totalMcuRows, 1, Math.ceil(JPEG_MAX_DIMENSION / 8))) {
    throw new Error(JPEG_BAND_MESSAGE);
  }
  const end = firstMcuRow + Math.ceil(rows / 8);
  if (!isIntegerIn(firstMcuRow, 0, totalMcuRows - 1) || end > totalMcuRows) throw new Error(JPEG_BAND_MESSAGE);
  if (rows % 8 !== 0 && end !== totalMcuRows) throw new Error(JPEG_BAND_MESSAGE);
  if (rgb.length !== width * rows * 3) throw new Error(JPEG_BAND_MESSAGE);
}

/** The blocks of one block row, each component with its own DC predictor starting at 0. */
function codeBlockRow(
  writer: BitWriter,
  divisors: Divisors,
  mcusPerRow: number,
  planeWidth: number,
  planeY: Float32Array,
  planeCb: Float32Array,
  planeCr: Float32Array,
  rowPass: Float32Array,
  coefficients: Float32Array,
): void {
  let predY = 0;
  let predCb = 0;
  let predCr = 0;
  for (let mc = 0; mc < mcusPerRow; mc++) {
    // A block of three components needs at most about 1.3 KB even with every byte stuffed.
    writer.reserve(4096);
    const x = mc * 8;
    fdct(planeY, x, planeWidth, rowPass, coefficients);
    predY = codeBlock(writer, coefficients, divisors.luminance, predY, DC_LUMINANCE, AC_LUMINANCE);
    fdct(planeCb, x, planeWidth, rowPass, coefficients);
    predCb = codeBlock(writer, coefficients, divisors.chrominance, predCb, DC_CHROMINANCE, AC_CHROMINANCE);
    fdct(planeCr, x, planeWidth, rowPass, coefficients);
    predCr = codeBlock(writer, coefficients, divisors.chrominance, predCr, DC_CHROMINANCE, AC_CHROMINANCE);
  }
}

/**
 * Converts the eight image rows of one block row into Y, Cb and Cr planes of the padded width. Rows past the band
 * and columns past the width repeat the last ones.
 */
function fillPlanes(
  rgb: Uint8Array,
  width: number,
  rows: number,
  top: number,
  planeWidth: number,
  planeY: Float32Array,
  planeCb: Float32Array,
  planeCr: Float32Array,
): void {
  for (let r = 0; r < 8; r++) {
    const y = Math.min(rows - 1, top + r);
    const out = r * planeWidth;
    if (r > 0 && y === Math.min(rows - 1, top + r - 1)) {
      planeY.copyWithin(out, out - planeWidth, out);
      planeCb.copyWithin(out, out - planeWidth, out);
      planeCr.copyWithin(out, out - planeWidth, out);
      continue;
    }
    let p = y * width * 3;
    for (let x = 0; x < width; x++, p += 3) {
      const R = rgb[p]!;
      const G = rgb[p + 1]!;
      const B = rgb[p + 2]!;
      planeY[out + x] = 0.299 * R + 0.587 * G + 0.114 * B - 128;
      planeCb[out + x] = -0.168735892 * R - 0.331264108 * G + 0.5 * B;
      planeCr[out + x] = 0.5 * R - 0.418687589 * G - 0.081312411 * B;
    }
    planeY.fill(planeY[out + width - 1]!, out + width, out + planeWidth);
    planeCb.fill(planeCb[out + width - 1]!, out + width, out + planeWidth);
    planeCr.fill(planeCr[out + width - 1]!, out + width, out + planeWidth);
  }
}

/**
 * Forward DCT of the 8×8 block at column `x` of a plane: the pass along image rows first, then along columns.
 * Inputs are single precision, intermediates double, each pass's outputs rounded to single precision (by the
 * stores into Float32Arrays). The butterfly is written out in both passes because this is the encoder's inner
 * loop and a call per line costs more than the arithmetic. The coefficients are stored in zigzag order, so that
 * quantisation reads them, and the divisors, one after the other.
 */
function fdct(plane: Float32Array, x: number, stride: number, tmp: Float32Array, out: Float32Array): void {
  // Constants of the hot functions are declared in them: the optimising compiler folds a function's own
  // constants but reads a module-level one from memory, with a type check, at every use.
  const C_SQRT1_2 = 0.707106781;
  const C_Z5 = 0.382683433;
  const C_Z2 = 0.5411961;
  const C_Z4 = 1.306562965;
  const zigzag = ZIGZAG_INDEX;
  for (let r = 0; r < 8; r++) {
    const i = r * stride + x;
    const o = r * 8;
    const d0 = plane[i]!;
    const d1 = plane[i + 1]!;
    const d2 = plane[i + 2]!;
    const d3 = plane[i + 3]!;
    const d4 = plane[i + 4]!;
    const d5 = plane[i + 5]!;
    const d6 = plane[i + 6]!;
    const d7 = plane[i + 7]!;
    const t0 = d0 + d7;
    const t7 = d0 - d7;
    const t1 = d1 + d6;
    const t6 = d1 - d6;
    const t2 = d2 + d5;
    const t5 = d2 - d5;
    const t3 = d3 + d4;
    const t4 = d3 - d4;
    const t10 = t0 + t3;
    const t13 = t0 - t3;
    const t11 = t1 + t2;
    const t12 = t1 - t2;
    tmp[o] = t10 + t11;
    tmp[o + 4] = t10 - t11;
    const z1 = (t12 + t13) * C_SQRT1_2;
    tmp[o + 2] = t13 + z1;
    tmp[o + 6] = t13 - z1;
    const u10 = t4 + t5;
    const u11 = t5 + t6;
    const u12 = t6 + t7;
    const z5 = (u10 - u12) * C_Z5;
    const z2 = C_Z2 * u10 + z5;
    const z4 = C_Z4 * u12 + z5;
    const z3 = u11 * C_SQRT1_2;
    const z11 = t7 + z3;
    const z13 = t7 - z3;
    tmp[o + 5] = z13 + z2;
    tmp[o + 3] = z13 - z2;
    tmp[o + 1] = z11 + z4;
    tmp[o + 7] = z11 - z4;
  }
  for (let c = 0; c < 8; c++) {
    const d0 = tmp[c]!;
    const d1 = tmp[c + 8]!;
    const d2 = tmp[c + 16]!;
    const d3 = tmp[c + 24]!;
    const d4 = tmp[c + 32]!;
    const d5 = tmp[c + 40]!;
    const d6 = tmp[c + 48]!;
    const d7 = tmp[c + 56]!;
    const t0 = d0 + d7;
    const t7 = d0 - d7;
    const t1 = d1 + d6;
    const t6 = d1 - d6;
    const t2 = d2 + d5;
    const t5 = d2 - d5;
    const t3 = d3 + d4;
    const t4 = d3 - d4;
    const t10 = t0 + t3;
    const t13 = t0 - t3;
    const t11 = t1 + t2;
    const t12 = t1 - t2;
    out[zigzag[c]!] = t10 + t11;
    out[zigzag[c + 32]!] = t10 - t11;
    const z1 = (t12 + t13) * C_SQRT1_2;
    out[zigzag[c + 16]!] = t13 + z1;
    out[zigzag[c + 48]!] = t13 - z1;
    const u10 = t4 + t5;
    const u11 = t5 + t6;
    const u12 = t6 + t7;
    const z5 = (u10 - u12) * C_Z5;
    const z2 = C_Z2 * u10 + z5;
    const z4 = C_Z4 * u12 + z5;
    const z3 = u11 * C_SQRT1_2;
    const z11 = t7 + z3;
    const z13 = t7 - z3;
    out[zigzag[c + 40]!] = z13 + z2;
    out[zigzag[c + 24]!] = z13 - z2;
    out[zigzag[c + 8]!] = z11 + z4;
    out[zigzag[c + 56]!] = z11 - z4;
  }
}

/**
 * Quantises and codes one block; returns its DC value, the component's next predictor. A value's category is its
 * count of significant bits; its bits are written as they are, less one when negative.
 */
function codeBlock(
  writer: BitWriter,
  coefficients: Float32Array,
  div: Float32Array,
  predictor: number,
  dc: Int32Array,
  ac: Int32Array,
): number {
  const dcValue = quantise(coefficients[0]! * div[0]!);
  const diff = dcValue - predictor;
  const diffSign = diff >> 31;
  const dcCategory = 32 - Math.clz32((diff ^ diffSign) - diffSign);
  const dcCode = dc[dcCategory]!;
  writer.put(
    ((dcCode >>> 8) << dcCategory) | ((diff + diffSign) & ((1 << dcCategory) - 1)),
    (dcCode & 0xff) + dcCategory,
  );

  // Quantise in zigzag order, noting the non-zero values in two bit masks (zigzag 1..31 in `low`, 32..63 in
  // `high`); the coding loop then visits only the non-zero values. No branch depends on the data here: this is
  // the encoder's hottest loop and the signs and zeros of coefficients are not predictable.
  const q = quantised;
  let low = 0;
  let high = 0;
  for (let k = 1; k < 32; k++) {
    // quantise(v), written out: a call of a module-level function is checked at every use.
    const v = coefficients[k]! * div[k]!;
    const t = v | 0;
    const value = t + (((v - t) * 2) | 0);
    q[k] = value;
    low |= ((value | -value) >>> 31) << k;
  }
  for (let k = 32; k < 64; k++) {
    const v = coefficients[k]! * div[k]!;
    const t = v | 0;
    const value = t + (((v - t) * 2) | 0);
    q[k] = value;
    high |= ((value | -value) >>> 31) << (k - 32);
  }

  const zeroRun = ac[0xf0]!;
  let previous = 0;
  for (let half = 0; half < 2; half++) {
    let mask = half === 0 ? low : high;
    while (mask !== 0) {
      const bit = mask & -mask;
      mask ^= bit;
      const k = 31 - Math.clz32(bit) + half * 32;
      let run = k - previous - 1;
      previous = k;
      while (run > 15) {
        writer.put(zeroRun >>> 8, zeroRun & 0xff);
        run -= 16;
      }
      const value = q[k]!;
      const sign = value >> 31;
      const acCategory = 32 - Math.clz32((value ^ sign) - sign);
      const code = ac[(run << 4) | acCategory]!;
      // A code has at most 16 bits and an AC value at most 10, so both go out in one write.
      writer.put(((code >>> 8) << acCategory) | ((value + sign) & ((1 << acCategory) - 1)), (code & 0xff) + acCategory);
    }
  }
  // Zeros after the last non-zero coefficient: end of block.
  if (previous < 63) writer.put(ac[0x00]! >>> 8, ac[0x00]! & 0xff);
  return dcValue;
}

/**
 * Rounds half away from zero without a branch: t is v truncated toward zero and 2·(v − t), exact in double,
 * truncates to ±1 exactly when the dropped fraction is at least one half.
 */
function quantise(v: number): number {
  const t = v | 0;
  return t + (((v - t) * 2) | 0);
}
