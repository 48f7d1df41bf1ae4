// Stored ZIP archives (the members are JPEG, TIFF or PDF files, already compressed), with ZIP64 where sizes or
// offsets need it. The writer never sees member data: the caller gives each member's size and CRC-32 and writes
// the data itself right after the local header this writer returns.
import { ByteWriter, utf8 } from "./byte-writer";
import { CRC32_MESSAGE } from "./crc32";
import { isIntegerIn } from "./numbers";

export const ZIP_SIZE_MESSAGE = "Kích thước file trong gói ZIP không hợp lệ";
export const ZIP_NAME_MESSAGE = "Tên file trong gói ZIP quá dài";
export const ZIP_TOO_LARGE_MESSAGE = "Gói ZIP quá lớn";

const LOCAL_HEADER = 0x04034b50;
const CENTRAL_HEADER = 0x02014b50;
const END_OF_DIRECTORY = 0x06054b50;
const ZIP64_END = 0x06064b50;
const ZIP64_LOCATOR = 0x07064b50;
const UTF8_NAME = 0x0800;
const MAX32 = 0xffffffff;
const MAX16 = 0xffff;

interface WrittenEntry {
  readonly name: Uint8Array;
  readonly crc: number;
  readonly size: number;
  readonly offset: number;
  readonly zip64: boolean;
}

export class ZipWriter {
  private readonly time: number;
  private readonly date: number;
  private readonly entries: WrittenEntry[] = [];
  private offset = 0;

  constructor(
    time: Date = new Date(),
    private readonly forceZip64 = false,
  ) {
    // DOS time stamp in local time, taken once per archive.
    this.time = time.getHours() * 2048 + time.getMinutes() * 32 + Math.floor(time.getSeconds() / 2);
    this.date = (Math.max(0, time.getFullYear() - 1980) * 512 + (time.getMonth() + 1) * 32 + time.getDate()) & MAX16;
  }

  /**
   * The member's local header; the caller writes it, then exactly `size` bytes of data. Sizes and offsets are
   * written as 64-bit numbers exact up to 2^53 − 1 (the reader refuses larger ones), names with a 16-bit length.
   */
  addFile(name: string, size: number, crc: number): Uint8Array {
    if (!isIntegerIn(size, 0, Number.MAX_SAFE_INTEGER)) throw new Error(ZIP_SIZE_MESSAGE);
    if (!isIntegerIn(crc, 0, 0xffffffff)) throw new Error(CRC32_MESSAGE);
    const nameBytes = utf8(name);
    if (nameBytes.length > MAX16) throw new Error(ZIP_NAME_MESSAGE);
    // A local header is at most 50 bytes besides the name.
    if (this.offset + 50 + nameBytes.length + size > Number.MAX_SAFE_INTEGER) throw new Error(ZIP_TOO_LARGE_MESSAGE);
    const zip64 = this.forceZip64 || size >= MAX32 || this.offset >= MAX32;
    const w = new ByteWriter(30 + nameBytes.length + 20)
      .u32le(LOCAL_HEADER)
      .u16le(zip64 ? 45 : 20)
      .u16le(UTF8_NAME)
      .u16le(0)
      .u16le(this.time)
      .u16le(this.date)
      .u32le(crc)
      .u32le(zip64 ? MAX32 : size)
      .u32le(zip64 ? MAX32 : size)
      .u16le(nameBytes.length)
      .u16le(zip64 ? 20 : 0)
      .bytes(nameBytes);
    if (zip64) w.u16le(0x0001).u16le(16).u64le(size).u64le(size);
    const header = w.done();
    this.entries.push({ name: nameBytes, crc, size, offset: this.offset, zip64 });
    this.offset += header.length + size;
    return header;
  }

  /** The central directory and the end records, written last. */
  finish(): Uint8Array {
    const start = this.offset;
    const w = new ByteWriter(this.entries.length * 100 + 128);
    for (const e of this.entries) {
      const bigSize = this.forceZip64 || e.size >= MAX32;
      const bigOffset = this.forceZip64 || e.offset >= MAX32;
      const extra = (bigSize ? 16 : 0) + (bigOffset ? 8 : 0);
      w.u32le(CENTRAL_HEADER)
        .u16le(45)
        .u16le(e.zip64 || bigOffset ? 45 : 20)
        .u16le(UTF8_NAME)
        .u16le(0)
        .u16le(this.time)
        .u16le(this.date)
        .u32le(e.crc)
        .u32le(bigSize ? MAX32 : e.size)
        .u32le(bigSize ? MAX32 : e.size)
        .u16le(e.name.length)
        .u16le(extra ? extra + 4 : 0)
        .u16le(0)
        .u16le(0)
        .u16le(0)
        .u32le(0)
        .u32le(bigOffset ? MAX32 : e.offset)
        .bytes(e.name);
      if (extra) {
        w.u16le(0x0001).u16le(extra);
        if (bigSize) w.u64le(e.size).u64le(e.size);
        if (bigOffset) w.u64le(e.offset);
      }
    }
    const size = w.length;
    const count = this.entries.length;
    // The end records take at most 98 bytes after the directory.
    if (start + size + 98 > Number.MAX_SAFE_INTEGER) throw new Error(ZIP_TOO_LARGE_MESSAGE);
    const zip64 =
      this.forceZip64 || start >= MAX32 || size >= MAX32 || count >= MAX16 || this.entries.some((e) => e.zip64);
    if (zip64) {
      w.u32le(ZIP64_END)
        .u64le(44)
        .u16le(45)
        .u16le(45)
        .u32le(0)
        .u32le(0)
        .u64le(count)
        .u64le(count)
        .u64le(size)
        .u64le(start);
      w.u32le(ZIP64_LOCATOR)
        .u32le(0)
        .u64le(start + size)
        .u32le(1);
    }
    w.u32le(END_OF_DIRECTORY)
      .u16le(0)
      .u16le(0)
      .u16le(Math.min(count, MAX16))
      .u16le(Math.min(count, MAX16))
      .u32le(zip64 ? Math.min(size, MAX32) : size)
      .u32le(zip64 ? MAX32 : start)
      .u16le(0);
    return w.done();
  }
}
