// Baseline RGB TIFF, little-endian, written in strips: the caller encodes and keeps the strips; the writer only
// records their lengths and returns the 8-byte head and the tail (directory and its values). File = head, strips
// in order, tail.
import { ByteWriter } from "./byte-writer";
import { isIntegerIn } from "./numbers";

export type TiffCompression = "none" | "lzw";

export interface TiffOptions {
  readonly width: number;
  readonly height: number;
  readonly bitsPerSample: 8 | 16;
  readonly compression: TiffCompression;
  readonly dpi: number;
  readonly icc?: Uint8Array;
  readonly software?: string;
}

export const TIFF_SIZE_MESSAGE = "Kích thước ảnh TIFF không hợp lệ";
export const TIFF_EXTRA_STRIP_MESSAGE = "Thừa dải TIFF";
export const TIFF_MISSING_STRIPS_MESSAGE = "Thiếu dải TIFF";
export const TIFF_TOO_LARGE_MESSAGE = "Ảnh quá lớn cho một file TIFF (trên 4 GB)";
export const TIFF_DPI_MESSAGE = "Độ phân giải TIFF không hợp lệ";
export const TIFF_BITS_MESSAGE = "Số bit mỗi mẫu TIFF không hợp lệ";
export const TIFF_COMPRESSION_MESSAGE = "Kiểu nén TIFF không hợp lệ";
export const TIFF_STRIP_LENGTH_MESSAGE = "Độ dài dải TIFF không hợp lệ";

const MAX_U32 = 0xffffffff;
const STRIP_TARGET_BYTES = 1048576;

const ASCII = 2;
const SHORT = 3;
const LONG = 4;
const RATIONAL = 5;
const UNDEFINED = 7;

/** About 1 MiB of raw samples per strip. */
export function tiffRowsPerStrip(width: number, bitsPerSample: 8 | 16): number {
  if (!isIntegerIn(width, 1, MAX_U32)) throw new Error(TIFF_SIZE_MESSAGE);
  if (bitsPerSample !== 8 && bitsPerSample !== 16) throw new Error(TIFF_BITS_MESSAGE);
  return Math.max(1, Math.floor(STRIP_TARGET_BYTES / ((width * 3 * bitsPerSample) / 8)));
}

export interface TiffFileParts {
  readonly head: Uint8Array;
  readonly tail: Uint8Array;
}

interface Entry {
  readonly tag: number;
  readonly type: number;
  readonly count: number;
  /** Inline value (SHORT or LONG), or the bytes stored after the directory. */
  readonly value: number | Uint8Array;
}

export class TiffWriter {
  readonly rowsPerStrip: number;
  readonly stripCount: number;
  private readonly strips: number[] = [];

  constructor(readonly options: TiffOptions) {
    const { width, height, dpi, compression } = options;
    if (!isIntegerIn(width, 1, MAX_U32) || !isIntegerIn(height, 1, MAX_U32)) throw new Error(TIFF_SIZE_MESSAGE);
    // The resolution is stored as round(dpi·1000)/1000 in 32-bit numbers.
    if (!isIntegerIn(Math.round(dpi * 1000), 1, MAX_U32)) throw new Error(TIFF_DPI_MESSAGE);
    if (compression !== "none" && compression !== "lzw") throw new Error(TIFF_COMPRESSION_MESSAGE);
    this.rowsPerStrip = tiffRowsPerStrip(width, options.bitsPerSample);
    this.stripCount = Math.ceil(height / this.rowsPerStrip);
  }

  /**
   * Records the next strip's byte length, top to bottom: a whole number of bytes that fits the file's 32-bit
   * fields, and for uncompressed strips exactly the strip's samples.
   */
  addStrip(byteLength: number): void {
    if (this.strips.length >= this.stripCount) throw new Error(TIFF_EXTRA_STRIP_MESSAGE);
    if (!isIntegerIn(byteLength, 1, MAX_U32)) throw new Error(TIFF_STRIP_LENGTH_MESSAGE);
    if (this.options.compression === "none" && byteLength !== this.rawStripBytes(this.strips.length)) {
      throw new Error(TIFF_STRIP_LENGTH_MESSAGE);
    }
    this.strips.push(byteLength);
  }

  private rawStripBytes(strip: number): number {
    const { width, height, bitsPerSample } = this.options;
    const rows = Math.min(this.rowsPerStrip, height - strip * this.rowsPerStrip);
    return (rows * width * 3 * bitsPerSample) / 8;
  }

  finish(): TiffFileParts {
    if (this.strips.length < this.stripCount) throw new Error(TIFF_MISSING_STRIPS_MESSAGE);
    const dataBytes = this.strips.reduce((sum, n) => sum + n, 0);
    const pad = dataBytes % 2;
    const directoryOffset = 8 + dataBytes + pad;
    const entries = this.entries();
    const directoryBytes = 2 + entries.length * 12 + 4;
    const valuesBytes = entries.reduce((sum, e) => sum + (typeof e.value === "number" ? 0 : even(e.value.length)), 0);
    // Offsets are 32-bit: the whole file, its tail with the profile included, must end within 2^32 − 1 bytes,
    // not only the directory start.
    if (directoryOffset + directoryBytes + valuesBytes > MAX_U32) throw new Error(TIFF_TOO_LARGE_MESSAGE);

    const head = new ByteWriter(8).ascii("II").u16le(42).u32le(directoryOffset).done();
    const tail = new ByteWriter(pad + directoryBytes + valuesBytes);
    if (pad) tail.u8(0);
    tail.u16le(entries.length);
    let valueOffset = directoryOffset + directoryBytes;
    for (const e of entries) {
      tail.u16le(e.tag).u16le(e.type).u32le(e.count);
      if (typeof e.value !== "number") {
        tail.u32le(valueOffset);
        valueOffset += even(e.value.length);
      } else if (e.type === SHORT) {
        tail.u16le(e.value).u16le(0);
      } else {
        tail.u32le(e.value);
      }
    }
    tail.u32le(0);
    for (const e of entries) {
      if (typeof e.value === "number") continue;
      tail.bytes(e.value);
      if (e.value.length % 2) tail.u8(0);
    }
    return { head, tail: tail.done() };
  }

  private entries(): Entry[] {
    const { width, height, bitsPerSample, compression, dpi, icc, software } = this.options;
    const lzw = compression === "lzw";
    const stripOffsets: number[] = [];
    let offset = 8;
    for (const length of this.strips) {
      stripOffsets.push(offset);
      offset += length;
    }
    const longs = (values: number[]) => {
      const w = new ByteWriter(values.length * 4);
      for (const v of values) w.u32le(v);
      return w.done();
    };
    const shorts = (values: number[]) => {
      const w = new ByteWriter(values.length * 2);
      for (const v of values) w.u16le(v);
      return w.done();
    };
    const resolution = new ByteWriter(8)
      .u32le(Math.round(dpi * 1000))
      .u32le(1000)
      .done();
    let softwareText = software ?? "Quilmora";
    while (softwareText.length < 4) softwareText += " ";
    const softwareBytes = new ByteWriter(softwareText.length + 1).ascii(softwareText).u8(0).done();
    const single = this.strips.length === 1;

    const entries: Entry[] = [
      { tag: 256, type: LONG, count: 1, value: width },
      { tag: 257, type: LONG, count: 1, value: height },
      { tag: 258, type: SHORT, count: 3, value: shorts([bitsPerSample, bitsPerSample, bitsPerSample]) },
      { tag: 259, type: SHORT, count: 1, value: lzw ? 5 : 1 },
      { tag: 262, type: SHORT, count: 1, value: 2 },
      { tag: 273, type: LONG, count: this.strips.length, value: single ? 8 : longs(stripOffsets) },
      { tag: 277, type: SHORT, count: 1, value: 3 },
      { tag: 278, type: LONG, count: 1, value: this.rowsPerStrip },
      { tag: 279, type: LONG, count: this.strips.length, value: single ? this.strips[0]! : longs(this.strips) },
      { tag: 282, type: RATIONAL, count: 1, value: resolution },
      { tag: 283, type: RATIONAL, count: 1, value: resolution },
      { tag: 284, type: SHORT, count: 1, value: 1 },
      { tag: 296, type: SHORT, count: 1, value: 2 },
      { tag: 305, type: ASCII, count: softwareBytes.length, value: softwareBytes },
    ];
    if (lzw) entries.push({ tag: 317, type: SHORT, count: 1, value: 2 });
    if (icc) entries.push({ tag: 34675, type: UNDEFINED, count: icc.length, value: icc });
    return entries;
  }
}

function even(n: number): number {
  return n + (n % 2);
}
