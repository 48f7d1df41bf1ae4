// Entropy-coded data of one band of block rows. Every block row is its own restart interval (DC predictors reset,
// byte-aligned end, RST marker), so bands are encoded independently and simply concatenated. The shell's band
// encoder must give these very bytes: the colour transform, the AAN DCT (row pass first, double intermediates,
// single-precision outputs), the divisors and the rounding are part of the format, not implementation detail.
import {
  AC_CHROMINANCE_CODES,
  AC_LUMINANCE_CODES,
  DC_CHROMINANCE_CODES,
  DC_LUMINANCE_CODES,
  ZIGZAG_NATURAL,
  jpegDivisors,
  type Divisors,
  type HuffmanCodes,
} from "./jpeg-tables";

const C_SQRT1_2 = 0.707106781;
const C_Z5 = 0.382683433;
const C_Z2 = 0.5411961;
const C_Z4 = 1.306562965;

const NATURAL = Int32Array.from(ZIGZAG_NATURAL);
const quantised = new Int32Array(64);

let cachedQuality = NaN;
let cachedDivisors: Divisors | undefined;

function divisorsFor(quality: number): Divisors {
  if (cachedDivisors === undefined || quality !== cachedQuality) {
    cachedDivisors = jpegDivisors(quality);
    cachedQuality = quality;
  }
  return cachedDivisors;
}

/**
 * The bit stream of a band: bits are packed most significant first and every completed 0xFF byte is followed by a
 * stuffed 0x00. At most 7 bits wait in the accumulator between writes, and no write adds more than 24, so the
 * accumulator never needs more than 31 bits; bits above `count` are left over from earlier writes and ignored.
 */
class BitWriter {
  buf: Uint8Array;
  pos = 0;
  acc = 0;
  count = 0;

  constructor(capacity: number) {
    this.buf = new Uint8Array(capacity);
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

  /** Writes the low `n` bits (n ≤ 24). */
  put(bits: number, n: number): void {
    const acc = (this.acc << n) | bits;
    let count = this.count + n;
    const buf = this.buf;
    let pos = this.pos;
    while (count >= 8) {
      count -= 8;
      const byte = (acc >>> count) & 0xff;
      buf[pos++] = byte;
      if (byte === 0xff) buf[pos++] = 0;
    }
    this.acc = acc;
    this.count = count;
    this.pos = pos;
  }

  /** Pads to a byte boundary with 1-bits (the padding byte is stuffed like any other). */
  alignWithOnes(): void {
    if (this.count > 0) this.put((1 << (8 - this.count)) - 1, 8 - this.count);
  }

  marker(code: number): void {
    this.buf[this.pos++] = 0xff;
    this.buf[this.pos++] = code;
  }
}

/** One band's entropy-coded data; `firstMcuRow` and `totalMcuRows` place its block rows in the whole image. */
export function encodeJpegRows(
  rgb: Uint8Array,
  width: number,
  rows: number,
  quality: number,
  firstMcuRow: number,
  totalMcuRows: number,
): Uint8Array {
  const divisors = divisorsFor(quality);
  const mcuRows = Math.ceil(rows / 8);
  const mcusPerRow = Math.ceil(width / 8);
  const planeWidth = mcusPerRow * 8;
  const planeY = new Float32Array(planeWidth * 8);
  const planeCb = new Float32Array(planeWidth * 8);
  const planeCr = new Float32Array(planeWidth * 8);
  const rowPass = new Float32Array(64);
  const coefficients = new Float32Array(64);
  const writer = new BitWriter(Math.max(1024, Math.floor((width * rows * 3) / 2)));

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
    predY = codeBlock(writer, coefficients, divisors.luminance, predY, DC_LUMINANCE_CODES, AC_LUMINANCE_CODES);
    fdct(planeCb, x, planeWidth, rowPass, coefficients);
    predCb = codeBlock(writer, coefficients, divisors.chrominance, predCb, DC_CHROMINANCE_CODES, AC_CHROMINANCE_CODES);
    fdct(planeCr, x, planeWidth, rowPass, coefficients);
    predCr = codeBlock(writer, coefficients, divisors.chrominance, predCr, DC_CHROMINANCE_CODES, AC_CHROMINANCE_CODES);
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
    for (let x = 0; x < planeWidth; x++) {
      const R = rgb[p]!;
      const G = rgb[p + 1]!;
      const B = rgb[p + 2]!;
      planeY[out + x] = 0.299 * R + 0.587 * G + 0.114 * B - 128;
      planeCb[out + x] = -0.168735892 * R - 0.331264108 * G + 0.5 * B;
      planeCr[out + x] = 0.5 * R - 0.418687589 * G - 0.081312411 * B;
      if (x < width - 1) p += 3;
    }
  }
}

/**
 * Forward DCT of the 8×8 block at column `x` of a plane: the pass along image rows first, then along columns.
 * Inputs are single precision, intermediates double, each pass's outputs rounded to single precision (by the
 * stores into Float32Arrays). The butterfly is written out in both passes because this is the encoder's inner
 * loop and a call per line costs more than the arithmetic.
 */
function fdct(plane: Float32Array, x: number, stride: number, tmp: Float32Array, out: Float32Array): void {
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
    out[c] = t10 + t11;
    out[c + 32] = t10 - t11;
    const z1 = (t12 + t13) * C_SQRT1_2;
    out[c + 16] = t13 + z1;
    out[c + 48] = t13 - z1;
    const u10 = t4 + t5;
    const u11 = t5 + t6;
    const u12 = t6 + t7;
    const z5 = (u10 - u12) * C_Z5;
    const z2 = C_Z2 * u10 + z5;
    const z4 = C_Z4 * u12 + z5;
    const z3 = u11 * C_SQRT1_2;
    const z11 = t7 + z3;
    const z13 = t7 - z3;
    out[c + 40] = z13 + z2;
    out[c + 24] = z13 - z2;
    out[c + 8] = z11 + z4;
    out[c + 56] = z11 - z4;
  }
}

function category(v: number): number {
  return 32 - Math.clz32(v < 0 ? -v : v);
}

/**
 * Quantises and codes one block; returns its DC value, the component's next predictor. A Huffman code and the
 * value bits after it go out in one write when they fit in 24 bits.
 */
function codeBlock(
  writer: BitWriter,
  coefficients: Float32Array,
  div: Float32Array,
  predictor: number,
  dc: HuffmanCodes,
  ac: HuffmanCodes,
): number {
  const dcValue = quantise(coefficients[0]! * div[0]!);
  const diff = dcValue - predictor;
  const dcCategory = category(diff);
  writer.put(
    (dc.code[dcCategory]! << dcCategory) | ((diff < 0 ? diff - 1 : diff) & ((1 << dcCategory) - 1)),
    dc.length[dcCategory]! + dcCategory,
  );

  // Quantise in zigzag order first, then code the runs: two tight loops instead of one branchy one.
  const q = quantised;
  let last = 0;
  for (let k = 1; k < 64; k++) {
    const n = NATURAL[k]!;
    const v = coefficients[n]! * div[n]!;
    // quantise(v), written out: this loop is the encoder's hottest.
    const value = (v < 0 ? v - 0.5 : v + 0.5) | 0;
    q[k] = value;
    if (value !== 0) last = k;
  }

  const acCode = ac.code;
  const acLength = ac.length;
  let run = 0;
  for (let k = 1; k <= last; k++) {
    const value = q[k]!;
    if (value === 0) {
      run++;
      continue;
    }
    while (run > 15) {
      writer.put(acCode[0xf0]!, acLength[0xf0]!);
      run -= 16;
    }
    const acCategory = category(value);
    const symbol = (run << 4) | acCategory;
    const bits = (value < 0 ? value - 1 : value) & ((1 << acCategory) - 1);
    const codeLength = acLength[symbol]!;
    if (codeLength + acCategory <= 24) {
      writer.put((acCode[symbol]! << acCategory) | bits, codeLength + acCategory);
    } else {
      writer.put(acCode[symbol]!, codeLength);
      writer.put(bits, acCategory);
    }
    run = 0;
  }
  // Zeros after the last non-zero coefficient: end of block.
  if (last < 63) writer.put(acCode[0x00]!, acLength[0x00]!);
  return dcValue;
}

/**
 * Rounds half away from zero. Exact without a rounding step of its own: v is the product of two single-precision
 * values, so it has at most 48 significant bits and v ± 0.5 is exact wherever the result could reach the next
 * integer.
 */
function quantise(v: number): number {
  return (v < 0 ? v - 0.5 : v + 0.5) | 0;
}
