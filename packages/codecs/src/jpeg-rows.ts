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

// Products of each 8-bit value with the colour-transform coefficients: the same doubles as multiplying per pixel.
const yR = new Float64Array(256);
const yG = new Float64Array(256);
const yB = new Float64Array(256);
const cbR = new Float64Array(256);
const cbG = new Float64Array(256);
const cbB = new Float64Array(256);
const crR = new Float64Array(256);
const crG = new Float64Array(256);
const crB = new Float64Array(256);
for (let v = 0; v < 256; v++) {
  yR[v] = 0.299 * v;
  yG[v] = 0.587 * v;
  yB[v] = 0.114 * v;
  cbR[v] = -0.168735892 * v;
  cbG[v] = 0.331264108 * v;
  cbB[v] = 0.5 * v;
  crR[v] = 0.5 * v;
  crG[v] = 0.418687589 * v;
  crB[v] = 0.081312411 * v;
}

const NATURAL = Int32Array.from(ZIGZAG_NATURAL);

let cachedQuality = NaN;
let cachedDivisors: Divisors | undefined;

function divisorsFor(quality: number): Divisors {
  if (cachedDivisors === undefined || quality !== cachedQuality) {
    cachedDivisors = jpegDivisors(quality);
    cachedQuality = quality;
  }
  return cachedDivisors;
}

class BitWriter {
  buf: Uint8Array;
  pos = 0;
  private acc = 0;
  private count = 0;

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

  /** Writes the low `n` bits (n ≤ 16) most significant first; every 0xFF byte is followed by a stuffed 0x00. */
  put(bits: number, n: number): void {
    const acc = (this.acc << n) | bits;
    let count = this.count + n;
    const buf = this.buf;
    while (count >= 8) {
      count -= 8;
      const byte = (acc >>> count) & 0xff;
      buf[this.pos++] = byte;
      if (byte === 0xff) buf[this.pos++] = 0;
    }
    this.acc = acc & ((1 << count) - 1);
    this.count = count;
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
      predCb = codeBlock(
        writer,
        coefficients,
        divisors.chrominance,
        predCb,
        DC_CHROMINANCE_CODES,
        AC_CHROMINANCE_CODES,
      );
      fdct(planeCr, x, planeWidth, rowPass, coefficients);
      predCr = codeBlock(
        writer,
        coefficients,
        divisors.chrominance,
        predCr,
        DC_CHROMINANCE_CODES,
        AC_CHROMINANCE_CODES,
      );
    }
    writer.reserve(8);
    writer.alignWithOnes();
    const globalRow = firstMcuRow + mr;
    if (globalRow < totalMcuRows - 1) writer.marker(0xd0 + (globalRow % 8));
  }
  return writer.buf.slice(0, writer.pos);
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
      planeY[out + x] = yR[R]! + yG[G]! + yB[B]! - 128;
      planeCb[out + x] = cbR[R]! - cbG[G]! + cbB[B]!;
      planeCr[out + x] = crR[R]! - crG[G]! - crB[B]!;
      if (x < width - 1) p += 3;
    }
  }
}

/**
 * Forward DCT of the 8×8 block at column `x` of a plane: the pass along image rows first, then along columns.
 * Inputs are single precision, intermediates double, each pass's outputs rounded to single precision.
 */
function fdct(plane: Float32Array, x: number, stride: number, rowPass: Float32Array, out: Float32Array): void {
  for (let r = 0; r < 8; r++) {
    const i = r * stride + x;
    line(
      plane[i]!,
      plane[i + 1]!,
      plane[i + 2]!,
      plane[i + 3]!,
      plane[i + 4]!,
      plane[i + 5]!,
      plane[i + 6]!,
      plane[i + 7]!,
      rowPass,
      r * 8,
      1,
    );
  }
  for (let c = 0; c < 8; c++) {
    line(
      rowPass[c]!,
      rowPass[c + 8]!,
      rowPass[c + 16]!,
      rowPass[c + 24]!,
      rowPass[c + 32]!,
      rowPass[c + 40]!,
      rowPass[c + 48]!,
      rowPass[c + 56]!,
      out,
      c,
      8,
    );
  }
}

function line(
  d0: number,
  d1: number,
  d2: number,
  d3: number,
  d4: number,
  d5: number,
  d6: number,
  d7: number,
  out: Float32Array,
  at: number,
  step: number,
): void {
  const t0 = d0 + d7;
  const t7 = d0 - d7;
  const t1 = d1 + d6;
  const t6 = d1 - d6;
  const t2 = d2 + d5;
  const t5 = d2 - d5;
  const t3 = d3 + d4;
  const t4 = d3 - d4;

  let t10 = t0 + t3;
  const t13 = t0 - t3;
  let t11 = t1 + t2;
  let t12 = t1 - t2;
  out[at] = t10 + t11;
  out[at + 4 * step] = t10 - t11;
  const z1 = (t12 + t13) * C_SQRT1_2;
  out[at + 2 * step] = t13 + z1;
  out[at + 6 * step] = t13 - z1;

  t10 = t4 + t5;
  t11 = t5 + t6;
  t12 = t6 + t7;
  const z5 = (t10 - t12) * C_Z5;
  const z2 = C_Z2 * t10 + z5;
  const z4 = C_Z4 * t12 + z5;
  const z3 = t11 * C_SQRT1_2;
  const z11 = t7 + z3;
  const z13 = t7 - z3;
  out[at + 5 * step] = z13 + z2;
  out[at + 3 * step] = z13 - z2;
  out[at + step] = z11 + z4;
  out[at + 7 * step] = z11 - z4;
}

function category(v: number): number {
  return 32 - Math.clz32(v < 0 ? -v : v);
}

/** Quantises and codes one block; returns its DC value, the component's next predictor. */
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
  writer.put(dc.code[dcCategory]!, dc.length[dcCategory]!);
  if (dcCategory !== 0) writer.put((diff < 0 ? diff - 1 : diff) & ((1 << dcCategory) - 1), dcCategory);

  let run = 0;
  for (let k = 1; k < 64; k++) {
    const n = NATURAL[k]!;
    const value = quantise(coefficients[n]! * div[n]!);
    if (value === 0) {
      run++;
      continue;
    }
    while (run > 15) {
      writer.put(ac.code[0xf0]!, ac.length[0xf0]!);
      run -= 16;
    }
    const acCategory = category(value);
    const symbol = (run << 4) | acCategory;
    writer.put(ac.code[symbol]!, ac.length[symbol]!);
    writer.put((value < 0 ? value - 1 : value) & ((1 << acCategory) - 1), acCategory);
    run = 0;
  }
  if (run !== 0) writer.put(ac.code[0x00]!, ac.length[0x00]!);
  return dcValue;
}

/** Rounds half away from zero. */
function quantise(v: number): number {
  return v < 0 ? -Math.round(-v) : Math.round(v);
}
