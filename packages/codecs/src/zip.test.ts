import { describe, expect, it } from "vitest";
import { crc32 } from "./crc32";
import { ZipWriter } from "./zip-writer";
import { MAX_ENTRIES, ZipFormatError, readZipDirectory, zipEntryDataOffset, type ZipEntry } from "./zip-reader";
import { concatBytes, memorySource } from "./testing/memory-source";

const TIME = new Date(2026, 2, 4, 13, 45, 31);

function archive(files: [string, Uint8Array][], forceZip64 = false): Uint8Array {
  const writer = new ZipWriter(TIME, forceZip64);
  const parts: Uint8Array[] = [];
  for (const [name, data] of files) parts.push(writer.addFile(name, data.length, crc32(data)), data);
  parts.push(writer.finish());
  return concatBytes(parts);
}

function view(bytes: Uint8Array) {
  return new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
}

async function refusal(bytes: Uint8Array): Promise<string> {
  const error = await readZipDirectory(memorySource(bytes)).then(
    () => undefined,
    (e: unknown) => e,
  );
  expect(error).toBeInstanceOf(ZipFormatError);
  expect((error as Error).name).toBe("ZipFormatError");
  return (error as Error).message;
}

const files: [string, Uint8Array][] = [
  ["album/trang-01.jpg", Uint8Array.of(1, 2, 3)],
  ["Ảnh bìa.tif", new Uint8Array(0)],
  ["ghi-chú.txt", new TextEncoder().encode("xin chào")],
];

describe("ZipWriter and the reader", () => {
  it.each([false, true])("reads back every member the writer made (ZIP64 forced: %s)", async (forceZip64) => {
    const bytes = archive(files, forceZip64);
    const source = memorySource(bytes);
    const entries = await readZipDirectory(source);
    expect(entries.map((e) => e.name)).toEqual(files.map(([name]) => name));
    for (const [i, entry] of entries.entries()) {
      const data = files[i]![1];
      expect(entry).toMatchObject({ method: 0, size: data.length, compressedSize: data.length, crc: crc32(data) });
      const at = await zipEntryDataOffset(source, entry);
      expect(bytes.subarray(at, at + entry.size)).toEqual(data);
    }
    // The end of the archive is found from its last 65,557 bytes; the directory is read in one piece.
    expect(source.reads.length).toBe(forceZip64 ? 4 + files.length : 2 + files.length);
  });

  it("writes the DOS time, UTF-8 flag and version of a plain member", () => {
    const header = new ZipWriter(TIME).addFile("a", 5, 0x12345678);
    const v = view(header);
    expect([v.getUint32(0, true), v.getUint16(4, true), v.getUint16(6, true)]).toEqual([0x04034b50, 20, 0x0800]);
    expect([v.getUint16(10, true), v.getUint16(12, true)]).toEqual([13 * 2048 + 45 * 32 + 15, 46 * 512 + 3 * 32 + 4]);
    expect([v.getUint32(14, true), v.getUint32(18, true), v.getUint32(22, true), v.getUint16(28, true)]).toEqual([
      0x12345678, 5, 5, 0,
    ]);
  });

  it("writes a member of exactly 4,294,967,295 bytes with ZIP64 fields", () => {
    const writer = new ZipWriter(TIME);
    const header = writer.addFile("big.tif", 0xffffffff, 1);
    const v = view(header);
    expect([v.getUint16(4, true), v.getUint32(18, true), v.getUint16(28, true)]).toEqual([45, 0xffffffff, 20]);
    expect([v.getUint16(37, true), v.getUint16(39, true), v.getUint32(41, true), v.getUint32(49, true)]).toEqual([
      1, 16, 0xffffffff, 0xffffffff,
    ]);
    writer.addFile("after.jpg", 10, 2);
    const tail = writer.finish();
    const tv = view(tail);
    // Second member: offset 30 + 7 + 20 + 0xFFFFFFFF, past 32 bits, so its central record carries the offset.
    const second = 46 + 7 + 4 + 16;
    expect(tv.getUint32(second + 42, true)).toBe(0xffffffff);
    expect(tv.getUint16(second + 30, true)).toBe(12);
    expect(tv.getUint32(tail.length - 22, true)).toBe(0x06054b50);
    expect(tv.getUint32(tail.length - 6, true)).toBe(0xffffffff);
  });

  // 65,535 members take seconds on a loaded machine, hence the generous limit.
  it("makes an archive of 65,535 small members ZIP64 and reads it back", { timeout: 60_000 }, async () => {
    const writer = new ZipWriter(TIME);
    const parts: Uint8Array[] = [];
    for (let i = 0; i < 65535; i++) parts.push(writer.addFile(`${i}`, 0, 0));
    parts.push(writer.finish());
    const bytes = concatBytes(parts);
    const end = view(bytes.subarray(bytes.length - 22));
    expect([end.getUint16(8, true), end.getUint16(10, true), end.getUint32(16, true)]).toEqual([
      65535, 65535, 0xffffffff,
    ]);
    expect(view(bytes.subarray(bytes.length - 42)).getUint32(0, true)).toBe(0x07064b50);
    const entries = await readZipDirectory(memorySource(bytes));
    expect(entries.length).toBe(65535);
    expect(entries[65534]!.name).toBe("65534");
  });

  it("finds the end record behind a comment of 65,535 bytes and refuses stray bytes after it", async () => {
    const bytes = archive(files);
    const withComment = new Uint8Array(bytes.length + 65535);
    withComment.set(bytes);
    view(withComment).setUint16(bytes.length - 2, 65535, true);
    expect((await readZipDirectory(memorySource(withComment))).length).toBe(3);
    expect(await refusal(concatBytes([bytes, Uint8Array.of(0)]))).toBe("không phải gói ZIP");
  });

  it("lists a compressed member and refuses to give its data", async () => {
    const bytes = archive(files);
    const directoryStart = view(bytes).getUint32(bytes.length - 6, true);
    view(bytes).setUint16(directoryStart + 10, 8, true);
    const source = memorySource(bytes);
    const [first] = await readZipDirectory(source);
    expect(first!.method).toBe(8);
    await expect(zipEntryDataOffset(source, first!)).rejects.toThrow(
      '"album/trang-01.jpg" bị nén, chỉ đọc được file lưu nguyên',
    );
  });

  it("refuses member data that is damaged or cut off", async () => {
    const bytes = archive(files);
    const source = memorySource(bytes);
    const [first, second] = await readZipDirectory(source);
    await expect(zipEntryDataOffset(source, { ...first!, localOffset: 1 })).rejects.toThrow(
      'phần đầu của "album/trang-01.jpg" hỏng',
    );
    const cut: ZipEntry = { ...second!, size: bytes.length, compressedSize: bytes.length };
    await expect(zipEntryDataOffset(source, cut)).rejects.toThrow('"Ảnh bìa.tif" bị cắt cụt');
    await expect(zipEntryDataOffset(source, { ...first!, localOffset: bytes.length - 10 })).rejects.toThrow(
      "gói bị cắt cụt",
    );
  });

  it.each([
    ["a NaN size", NaN, 0, "Kích thước file trong gói ZIP không hợp lệ"],
    ["a negative size", -1, 0, "Kích thước file trong gói ZIP không hợp lệ"],
    ["a fractional size", 2.5, 0, "Kích thước file trong gói ZIP không hợp lệ"],
    ["a size of 2^53", 2 ** 53, 0, "Kích thước file trong gói ZIP không hợp lệ"],
    ["a NaN CRC", 3, NaN, "CRC-32 không hợp lệ"],
    ["a negative CRC", 3, -1, "CRC-32 không hợp lệ"],
    ["a CRC beyond 32 bits", 3, 2 ** 32, "CRC-32 không hợp lệ"],
  ])("refuses a member with %s and keeps its offsets", (_name, size, crc, message) => {
    const writer = new ZipWriter(TIME);
    expect(() => writer.addFile("a.jpg", size, crc)).toThrow(message);
    const header = writer.addFile("a.jpg", 3, crc32(Uint8Array.of(1, 2, 3)));
    // The refused member took no room: the next one starts the archive.
    expect(view(writer.finish()).getUint32(42, true)).toBe(0);
    expect(header.length).toBe(30 + 5);
  });

  it("refuses a name too long for its 16-bit length and an archive past 2^53 − 1 bytes", () => {
    expect(() => new ZipWriter(TIME).addFile("a".repeat(65536), 1, 0)).toThrow("Tên file trong gói ZIP quá dài");
    const writer = new ZipWriter(TIME);
    writer.addFile("a", 2 ** 53 - 200, 0);
    expect(() => writer.addFile("b", 200, 0)).toThrow("Gói ZIP quá lớn");
    expect(() => writer.finish()).toThrow("Gói ZIP quá lớn");
  });

  it.each([NaN, -1, 1.5, Infinity])("refuses a source whose size is %s", async (size) => {
    const source = { ...memorySource(archive(files)), size };
    await expect(readZipDirectory(source)).rejects.toThrow("kích thước gói không hợp lệ");
    const entry: ZipEntry = { name: "a", method: 0, crc: 0, compressedSize: 0, size: 0, localOffset: 0 };
    await expect(zipEntryDataOffset(source, entry)).rejects.toThrow("kích thước gói không hợp lệ");
  });

  it.each([
    ["a NaN offset", { localOffset: NaN }],
    ["a negative size", { size: -1, compressedSize: -1 }],
    ["a fractional size", { size: 0.5, compressedSize: 0.5 }],
  ])("refuses an entry with %s", async (_name, change) => {
    const bytes = archive(files);
    const source = memorySource(bytes);
    const [first] = await readZipDirectory(source);
    await expect(zipEntryDataOffset(source, { ...first!, ...change })).rejects.toThrow("mục lục hỏng");
  });

  it("reads names without the UTF-8 flag as Latin-1", async () => {
    const bytes = archive([["abcd", Uint8Array.of(1)]]);
    const directoryStart = view(bytes).getUint32(bytes.length - 6, true);
    view(bytes).setUint16(directoryStart + 8, 0, true);
    bytes.set([0xe9, 0x80, 0x41, 0x41], directoryStart + 46);
    expect((await readZipDirectory(memorySource(bytes)))[0]!.name).toBe("\u00e9\u0080AA");
  });
});

describe("readZipDirectory refuses damaged archives", () => {
  const good = archive(files);
  const end = good.length - 22;
  const directoryStart = view(good).getUint32(end + 16, true);
  const edit = (change: (bytes: Uint8Array, v: DataView) => void, source = good) => {
    const bytes = source.slice();
    change(bytes, view(bytes));
    return bytes;
  };
  const zip64 = archive(files, true);
  const zip64End = zip64.length - 22;

  it.each([
    ["under 22 bytes", new Uint8Array(21), "không phải gói ZIP"],
    ["no end record", new Uint8Array(100), "không phải gói ZIP"],
    ["another disk", edit((_, v) => v.setUint16(end + 4, 1, true)), "gói nhiều phần không được hỗ trợ"],
    [
      "a saturated start without a locator",
      edit((_, v) => v.setUint32(end + 16, 0xffffffff, true)),
      "thiếu bản định vị ZIP64",
    ],
    ["a damaged ZIP64 record", edit((_, v) => v.setUint32(zip64End - 20 - 56, 0, true), zip64), "bản ghi ZIP64 hỏng"],
    [
      "a ZIP64 locator pointing past the end",
      edit((_, v) => v.setUint32(zip64End - 20 + 8, zip64.length, true), zip64),
      "gói bị cắt cụt",
    ],
    [
      "a 64-bit number of 2^53",
      edit((_, v) => v.setUint32(zip64End - 20 + 12, 0x200000, true), zip64),
      "số 64 bit quá lớn",
    ],
    [
      "too many entries",
      edit((_, v) => v.setUint32(zip64End - 20 - 56 + 32, MAX_ENTRIES + 1, true), zip64),
      "quá nhiều file trong gói",
    ],
    ["a bad record signature", edit((_, v) => v.setUint32(directoryStart, 0, true)), "mục lục hỏng"],
    [
      "a record running past the directory",
      edit((_, v) => v.setUint16(directoryStart + 28, 4000, true)),
      "mục lục hỏng",
    ],
    [
      "more entries than records",
      edit((_, v) => (v.setUint16(end + 8, 4, true), v.setUint16(end + 10, 4, true))),
      "mục lục hỏng",
    ],
    [
      "an encrypted member",
      edit((_, v) => v.setUint16(directoryStart + 8, 0x0801, true)),
      "gói có mật khẩu không được hỗ trợ",
    ],
    ["a directory past the end", edit((_, v) => v.setUint32(end + 16, good.length, true)), "gói bị cắt cụt"],
  ])("with %s", async (_name, bytes, message) => {
    expect(await refusal(bytes)).toBe(message);
  });

  /** A file of `size` bytes, zeros but for `tail` at its end; records every read. */
  function sparseSource(size: number, tail: Uint8Array) {
    const reads: number[] = [];
    return {
      size,
      reads,
      read: async (offset: number, length: number) => {
        reads.push(length);
        const out = new Uint8Array(length);
        const tailStart = size - tail.length;
        for (let i = Math.max(offset, tailStart); i < offset + length; i++) out[i - offset] = tail[i - tailStart]!;
        return out;
      },
    };
  }

  function endRecord(entries: number, size: number, start: number): Uint8Array {
    const bytes = new Uint8Array(22);
    const v = view(bytes);
    v.setUint32(0, 0x06054b50, true);
    v.setUint16(8, entries, true);
    v.setUint16(10, entries, true);
    v.setUint32(12, size, true);
    v.setUint32(16, start, true);
    return bytes;
  }

  it("refuses a directory larger than its entries can need without reading it", async () => {
    const source = sparseSource(2 ** 33, endRecord(3, 0xfffffff0, 0));
    await expect(readZipDirectory(source)).rejects.toThrow("mục lục hỏng");
    expect(Math.max(...source.reads)).toBeLessThanOrEqual(65557);
  });

  it("refuses a directory over the fixed cap however many entries it claims", async () => {
    const size = 2 ** 40;
    const records = new Uint8Array(56 + 20 + 22);
    const v = view(records);
    v.setUint32(0, 0x06064b50, true);
    v.setUint32(32, MAX_ENTRIES, true);
    v.setUint32(40, 300 * 1024 * 1024, true);
    v.setUint32(56, 0x07064b50, true);
    v.setUint32(56 + 8, (size - records.length) % 2 ** 32, true);
    v.setUint32(56 + 12, Math.floor((size - records.length) / 2 ** 32), true);
    records.set(endRecord(0xffff, 0xffffffff, 0xffffffff), 76);
    const source = sparseSource(size, records);
    await expect(readZipDirectory(source)).rejects.toThrow("mục lục hỏng");
    expect(Math.max(...source.reads)).toBeLessThanOrEqual(65557);
  });
});
