import { describe, expect, it } from "vitest";
import { crc32 } from "./crc32";
import { ZipWriter } from "./zip-writer";
import { readZipDirectory, zipEntryDataOffset, type ZipEntry } from "./zip-reader";
import { ZipStreamScan, type ChunkSource } from "./zip-stream-scan";
import { concatBytes, memorySource } from "./testing/memory-source";

const files: [string, Uint8Array][] = [
  ["mimetype", new TextEncoder().encode("application/x-quilmora")],
  ["anh/a-512.jpg", Uint8Array.from({ length: 300 }, (_, i) => (i * 13) & 255)],
  ["rỗng.txt", new Uint8Array(0)],
  ["anh/a-1600.jpg", Uint8Array.from({ length: 1000 }, (_, i) => (i * 7 + 3) & 255)],
];

function archive(): Uint8Array {
  const writer = new ZipWriter(new Date(2026, 2, 4));
  const parts: Uint8Array[] = [];
  for (const [name, data] of files) parts.push(writer.addFile(name, data.length, crc32(data)), data);
  parts.push(writer.finish());
  return concatBytes(parts);
}

/** The bytes from `start` on in chunks of `size`, then a failure or an early end when asked. */
function chunks(bytes: Uint8Array, start: number, size: number, end = bytes.length, fail = false): ChunkSource {
  let at = start;
  return async () => {
    if (at >= end) {
      if (fail) throw new Error("đọc hỏng");
      return undefined;
    }
    const chunk = bytes.slice(at, Math.min(end, at + size));
    at += chunk.length;
    return chunk;
  };
}

async function setUp(change?: (bytes: Uint8Array, entries: ZipEntry[]) => void) {
  const bytes = archive();
  const entries = await readZipDirectory(memorySource(bytes));
  change?.(bytes, entries);
  return { bytes, entries };
}

describe("ZipStreamScan", () => {
  it.each([1, 7, 64, 100_000])("finds every member's data and CRC in chunks of %i bytes", async (size) => {
    const { bytes, entries } = await setUp();
    const scan = new ZipStreamScan(chunks(bytes, 0, size), 0, bytes.length, entries);
    // Asked for out of order: the pass checks the members before on its way.
    const last = await scan.scan(entries[3]!);
    for (const entry of entries) {
      const dataStart = await zipEntryDataOffset(memorySource(bytes), entry);
      expect(await scan.scan(entry)).toEqual({ ok: true, dataStart, crc: entry.crc });
    }
    expect(last).toMatchObject({ ok: true });
  });

  it("reports a damaged header and a flipped data byte for their members alone", async () => {
    const { bytes, entries } = await setUp((bytes, entries) => {
      const flip = (at: number, bit: number) => (bytes[at] = bytes[at]! ^ bit);
      flip(entries[1]!.localOffset, 0xff);
      flip(entries[3]!.localOffset + 30 + entries[3]!.name.length + 5, 0x01);
    });
    const scan = new ZipStreamScan(chunks(bytes, 0, 50), 0, bytes.length, entries);
    const results = [];
    for (const entry of entries) results.push(await scan.scan(entry));
    expect(results[0]).toMatchObject({ ok: true, crc: entries[0]!.crc });
    expect(results[1]).toMatchObject({ ok: false, error: { message: 'phần đầu của "anh/a-512.jpg" hỏng' } });
    expect(results[2]).toMatchObject({ ok: true, crc: 0 });
    expect(results[3]).toMatchObject({ ok: true });
    expect(results[3]).not.toMatchObject({ crc: entries[3]!.crc });
  });

  it("refuses a compressed member and one whose numbers are damaged, then goes on", async () => {
    const { bytes, entries } = await setUp();
    const members = [entries[0]!, { ...entries[1]!, method: 8 }, { ...entries[2]!, size: -1 }, entries[3]!];
    const scan = new ZipStreamScan(chunks(bytes, 0, 64), 0, bytes.length, members);
    expect(await scan.scan(members[1]!)).toMatchObject({ ok: false, error: { message: /bị nén/ } });
    expect(await scan.scan(members[2]!)).toMatchObject({ ok: false, error: { message: "mục lục hỏng" } });
    expect(await scan.scan(members[3]!)).toMatchObject({ ok: true, crc: entries[3]!.crc });
  });

  it("leaves members behind its start or overlapping one before them to the caller", async () => {
    const { bytes, entries } = await setUp();
    const start = entries[1]!.localOffset;
    const overlapping = { ...entries[3]!, name: "chồng.jpg", localOffset: entries[1]!.localOffset };
    const scan = new ZipStreamScan(chunks(bytes, start, 64), start, bytes.length, [...entries, overlapping]);
    expect(await scan.scan(entries[0]!)).toBeUndefined();
    expect(await scan.scan(entries[1]!)).toMatchObject({ ok: true });
    expect(await scan.scan(overlapping)).toBeUndefined();
    expect(await scan.scan(entries[3]!)).toMatchObject({ ok: true, crc: entries[3]!.crc });
  });

  it.each([
    ["ends early", false, "gói bị cắt cụt"],
    ["fails", true, "đọc hỏng"],
  ])("when the file %s, the members not read whole report it", async (_, fail, message) => {
    const { bytes, entries } = await setUp();
    const cut = entries[3]!.localOffset + 40;
    const scan = new ZipStreamScan(chunks(bytes, 0, 64, cut, fail), 0, bytes.length, entries);
    expect(await scan.scan(entries[2]!)).toMatchObject({ ok: true });
    expect(await scan.scan(entries[3]!)).toMatchObject({ ok: false, error: { message } });
  });
});
