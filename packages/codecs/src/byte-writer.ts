// A growable little-endian byte buffer for the TIFF and ZIP writers.
import { isIntegerIn } from "./numbers";

export const BYTE_WRITER_SIZE_MESSAGE = "Kích thước bộ đệm không hợp lệ";
export const BYTE_WRITER_VALUE_MESSAGE = "Giá trị không hợp lệ cho một trường của file";

/**
 * Integers are written modulo the field's size, as their low bytes; a value that is no integer (NaN, an
 * infinity, a fraction) has no bytes and is refused, as is a 64-bit value outside 0..2^53 − 1.
 */
export class ByteWriter {
  private buf: Uint8Array;
  private view: DataView;
  private pos = 0;

  constructor(capacity = 256) {
    if (!isIntegerIn(capacity, 0, 2 ** 32)) throw new Error(BYTE_WRITER_SIZE_MESSAGE);
    this.buf = new Uint8Array(Math.max(1, capacity));
    this.view = new DataView(this.buf.buffer);
  }

  get length(): number {
    return this.pos;
  }

  u8(v: number): this {
    checkInteger(v);
    this.room(1);
    this.buf[this.pos++] = v;
    return this;
  }

  u16le(v: number): this {
    checkInteger(v);
    this.room(2);
    this.view.setUint16(this.pos, v & 0xffff, true);
    this.pos += 2;
    return this;
  }

  u32le(v: number): this {
    checkInteger(v);
    this.room(4);
    this.view.setUint32(this.pos, v >>> 0, true);
    this.pos += 4;
    return this;
  }

  /** Exact up to 2^53 − 1. */
  u64le(v: number): this {
    if (!isIntegerIn(v, 0, Number.MAX_SAFE_INTEGER)) throw new Error(BYTE_WRITER_VALUE_MESSAGE);
    this.room(8);
    this.view.setUint32(this.pos, v % 0x100000000, true);
    this.view.setUint32(this.pos + 4, Math.floor(v / 0x100000000), true);
    this.pos += 8;
    return this;
  }

  bytes(data: Uint8Array): this {
    this.room(data.length);
    this.buf.set(data, this.pos);
    this.pos += data.length;
    return this;
  }

  /** Each character reduced to 7 bits. */
  ascii(text: string): this {
    this.room(text.length);
    for (let i = 0; i < text.length; i++) this.buf[this.pos++] = text.charCodeAt(i) & 0x7f;
    return this;
  }

  /** Zero bytes up to a multiple of `alignment`. */
  pad(alignment: number): this {
    if (!isIntegerIn(alignment, 1, 2 ** 32)) throw new Error(BYTE_WRITER_SIZE_MESSAGE);
    const extra = (alignment - (this.pos % alignment)) % alignment;
    this.room(extra);
    this.pos += extra;
    return this;
  }

  /** A copy of the bytes written. */
  done(): Uint8Array {
    return this.buf.slice(0, this.pos);
  }

  private room(bytes: number): void {
    if (this.pos + bytes <= this.buf.length) return;
    let size = this.buf.length * 2;
    while (size < this.pos + bytes) size *= 2;
    const grown = new Uint8Array(size);
    grown.set(this.buf.subarray(0, this.pos));
    this.buf = grown;
    this.view = new DataView(grown.buffer);
  }
}

function checkInteger(v: number): void {
  if (!Number.isInteger(v)) throw new Error(BYTE_WRITER_VALUE_MESSAGE);
}

const encoder = new TextEncoder();

/** Text as UTF-8 (ZIP member names); a lone surrogate becomes U+FFFD. */
export function utf8(text: string): Uint8Array {
  return encoder.encode(text);
}

/** One byte per UTF-16 code unit, its low 8 bits (PDF syntax text). */
export function latin1(text: string): Uint8Array {
  const out = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i++) out[i] = text.charCodeAt(i) & 0xff;
  return out;
}
