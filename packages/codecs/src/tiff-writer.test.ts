import { describe, expect, it } from "vitest";
import { TiffWriter, tiffRowsPerStrip, type TiffOptions } from "./tiff-writer";

interface ParsedEntry {
  tag: number;
  type: number;
  count: number;
  value: number;
}

/** The directory of a finished file: head + strips (zero bytes) + tail. */
function parse(head: Uint8Array, tail: Uint8Array, dataBytes: number) {
  const file = new Uint8Array(8 + dataBytes + tail.length);
  file.set(head);
  file.set(tail, 8 + dataBytes);
  const view = new DataView(file.buffer);
  const ifd = view.getUint32(4, true);
  const entries = new Map<number, ParsedEntry>();
  for (let i = 0; i < view.getUint16(ifd, true); i++) {
    const at = ifd + 2 + i * 12;
    const entry = {
      tag: view.getUint16(at, true),
      type: view.getUint16(at + 2, true),
      count: view.getUint32(at + 4, true),
      value: view.getUint32(at + 8, true),
    };
    entries.set(entry.tag, entry);
  }
  return { file, view, ifd, entries };
}

const base: TiffOptions = { width: 10, height: 4, bitsPerSample: 8, compression: "lzw", dpi: 300 };

describe("tiffRowsPerStrip", () => {
  it.each([
    [349526, 8, 1],
    [1, 8, 349525],
    [1, 16, 174762],
    [5000, 16, 34],
    [10000000, 16, 1],
  ] as const)("width %i at %i bits: %i rows", (width, bits, rows) => {
    expect(tiffRowsPerStrip(width, bits)).toBe(rows);
  });

  it.each([
    [NaN, 8, "Kích thước ảnh TIFF không hợp lệ"],
    [0, 8, "Kích thước ảnh TIFF không hợp lệ"],
    [2.5, 8, "Kích thước ảnh TIFF không hợp lệ"],
    [2 ** 32, 8, "Kích thước ảnh TIFF không hợp lệ"],
    [100, 12, "Số bit mỗi mẫu TIFF không hợp lệ"],
  ])("refuses width %s at %s bits", (width, bits, message) => {
    expect(() => tiffRowsPerStrip(width, bits as 8 | 16)).toThrow(message);
  });
});

describe("TiffWriter", () => {
  it("writes one strip inline and the tags in order", () => {
    const writer = new TiffWriter({ ...base, icc: Uint8Array.of(1, 2, 3) });
    writer.addStrip(101);
    const { head, tail } = writer.finish();
    expect([...head]).toEqual([0x49, 0x49, 42, 0, 110, 0, 0, 0]);
    expect(tail[0]).toBe(0); // the odd strip length is padded before the directory
    const { view, ifd, entries } = parse(head, tail, 101);
    expect([...entries.keys()]).toEqual([
      256, 257, 258, 259, 262, 273, 277, 278, 279, 282, 283, 284, 296, 305, 317, 34675,
    ]);
    expect(entries.get(273)).toMatchObject({ type: 4, count: 1, value: 8 });
    expect(entries.get(279)).toMatchObject({ type: 4, count: 1, value: 101 });
    expect(entries.get(259)!.value).toBe(5);
    expect(entries.get(317)!.value).toBe(2);
    const bits = entries.get(258)!;
    expect([view.getUint16(bits.value, true), view.getUint16(bits.value + 4, true)]).toEqual([8, 8]);
    const x = entries.get(282)!.value;
    expect([view.getUint32(x, true), view.getUint32(x + 4, true)]).toEqual([300000, 1000]);
    // "Quilmora" and its zero byte, padded to an even length.
    const software = entries.get(305)!;
    expect(software.count).toBe(9);
    expect(entries.get(34675)!.value - software.value).toBe(10);
    expect(ifd + 2 + 16 * 12 + 4).toBe(bits.value);
  });

  it("writes several strips out of line and pads short software names", () => {
    const writer = new TiffWriter({
      width: 349526,
      height: 3,
      bitsPerSample: 8,
      compression: "none",
      dpi: 72.0004,
      software: "Q",
    });
    expect(writer.stripCount).toBe(3);
    // Uncompressed strips of one row: 349,526 pixels of 3 bytes each.
    const row = 349526 * 3;
    [row, row, row].forEach((n) => writer.addStrip(n));
    const { head, tail } = writer.finish();
    expect(tail.length % 2).toBe(0);
    const { view, entries } = parse(head, tail, 3 * row);
    const offsets = entries.get(273)!;
    const counts = entries.get(279)!;
    expect([0, 1, 2].map((k) => view.getUint32(offsets.value + k * 4, true))).toEqual([8, 8 + row, 8 + 2 * row]);
    expect([0, 1, 2].map((k) => view.getUint32(counts.value + k * 4, true))).toEqual([row, row, row]);
    expect(entries.has(317)).toBe(false);
    expect(entries.get(259)!.value).toBe(1);
    expect(entries.get(305)!.count).toBe(5);
    expect(view.getUint32(entries.get(282)!.value, true)).toBe(72000);
  });

  it.each([
    ["a zero width", { width: 0 }, "Kích thước ảnh TIFF không hợp lệ"],
    ["a zero height", { height: 0 }, "Kích thước ảnh TIFF không hợp lệ"],
    ["a fractional width", { width: 2.5 }, "Kích thước ảnh TIFF không hợp lệ"],
    ["a NaN width", { width: NaN }, "Kích thước ảnh TIFF không hợp lệ"],
    ["a negative height", { height: -4 }, "Kích thước ảnh TIFF không hợp lệ"],
    ["an infinite height", { height: Infinity }, "Kích thước ảnh TIFF không hợp lệ"],
    ["a width beyond 32 bits", { width: 2 ** 32 }, "Kích thước ảnh TIFF không hợp lệ"],
    ["a zero resolution", { dpi: 0 }, "Độ phân giải TIFF không hợp lệ"],
    ["a NaN resolution", { dpi: NaN }, "Độ phân giải TIFF không hợp lệ"],
    ["an infinite resolution", { dpi: Infinity }, "Độ phân giải TIFF không hợp lệ"],
    ["a negative resolution", { dpi: -300 }, "Độ phân giải TIFF không hợp lệ"],
    ["a resolution that rounds to 0", { dpi: 0.0004 }, "Độ phân giải TIFF không hợp lệ"],
    ["a resolution beyond 32 bits", { dpi: 5e6 }, "Độ phân giải TIFF không hợp lệ"],
    ["12 bits per sample", { bitsPerSample: 12 }, "Số bit mỗi mẫu TIFF không hợp lệ"],
    ["an unknown compression", { compression: "zip" }, "Kiểu nén TIFF không hợp lệ"],
  ])("refuses %s", (_name, change, message) => {
    expect(() => new TiffWriter({ ...base, ...(change as Partial<TiffOptions>) })).toThrow(message);
  });

  it.each([NaN, -1, 0, 2.5, Infinity, 2 ** 32])("refuses a strip length of %s and records nothing", (length) => {
    const writer = new TiffWriter(base);
    expect(() => writer.addStrip(length)).toThrow("Độ dài dải TIFF không hợp lệ");
    writer.addStrip(7);
    expect(() => writer.finish()).not.toThrow();
  });

  it("takes uncompressed strips only at the length of their samples", () => {
    // 10 pixels wide, 4 rows in one strip: 120 bytes at 8 bits, 240 at 16.
    const eight = new TiffWriter({ ...base, compression: "none" });
    expect(() => eight.addStrip(119)).toThrow("Độ dài dải TIFF không hợp lệ");
    eight.addStrip(120);
    const sixteen = new TiffWriter({ ...base, compression: "none", bitsPerSample: 16 });
    expect(() => sixteen.addStrip(120)).toThrow("Độ dài dải TIFF không hợp lệ");
    sixteen.addStrip(240);
    expect(() => [eight.finish(), sixteen.finish()]).not.toThrow();
  });

  it("refuses one strip too many and strips missing", () => {
    const writer = new TiffWriter(base);
    expect(() => writer.finish()).toThrow("Thiếu dải TIFF");
    writer.addStrip(1);
    expect(() => writer.addStrip(1)).toThrow("Thừa dải TIFF");
  });

  describe("files near 4 GB", () => {
    const icc = new Uint8Array(2560);
    const tailBytes = (() => {
      const writer = new TiffWriter({ width: 349526, height: 2, bitsPerSample: 8, compression: "lzw", dpi: 300, icc });
      writer.addStrip(2);
      writer.addStrip(2);
      return writer.finish().tail.length;
    })();
    const finishWith = (dataBytes: number) => {
      const writer = new TiffWriter({ width: 349526, height: 2, bitsPerSample: 8, compression: "lzw", dpi: 300, icc });
      writer.addStrip(dataBytes - 2);
      writer.addStrip(2);
      return writer.finish();
    };

    it("accepts the largest file whose tail ends within 2^32 − 1 bytes", () => {
      const dataBytes = 0xfffffffe - 8 - tailBytes;
      const { head, tail } = finishWith(dataBytes);
      expect(8 + dataBytes + tail.length).toBe(0xfffffffe);
      expect(new DataView(head.buffer).getUint32(4, true)).toBe(0xfffffffe - tailBytes);
    });

    it("refuses a file whose tail passes 2^32 − 1 although its directory starts below 0xFFFFFFF0", () => {
      const dataBytes = 0xfffffffe - 8 - tailBytes + 2;
      expect(8 + dataBytes).toBeLessThan(0xfffffff0);
      expect(() => finishWith(dataBytes)).toThrow("Ảnh quá lớn cho một file TIFF (trên 4 GB)");
    });
  });
});
