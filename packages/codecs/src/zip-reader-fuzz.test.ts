// Fuzz target of the ZIP reader: seeded random damage to archives of the writer, mostly in the directory and end
// records. The reader must answer with entries or a ZipFormatError, never another error, and never read more
// than the archive holds. A seed that fails is added to REGRESSION_SEEDS so that it runs on every test run.
import { describe, expect, it } from "vitest";
import { crc32 } from "./crc32";
import { ZipWriter } from "./zip-writer";
import {
  MAX_DIRECTORY_BYTES,
  ZipFormatError,
  readZipDirectory,
  zipEntryDataOffset,
  type RandomAccess,
} from "./zip-reader";
import { concatBytes } from "./testing/memory-source";
import { seededRandom } from "@quilmora/color/testing/random";

const REGRESSION_SEEDS: number[] = [];
const RUNS = 4000;

function archive(forceZip64: boolean, comment: number): Uint8Array {
  const writer = new ZipWriter(new Date(2026, 0, 1), forceZip64);
  const parts: Uint8Array[] = [];
  for (const [name, size] of [
    ["a.jpg", 40],
    ["thư mục/b.tif", 3],
    ["c", 0],
  ] as const) {
    const data = new Uint8Array(size).fill(size);
    parts.push(writer.addFile(name, size, crc32(data)), data);
  }
  const end = writer.finish();
  new DataView(end.buffer).setUint16(end.length - 2, comment, true);
  parts.push(end, new Uint8Array(comment).fill(0x50));
  return concatBytes(parts);
}

const seeds = [archive(false, 0), archive(true, 0), archive(false, 30)];
const INTERESTING = [0, 1, 0xff, 0xffff, 0xfffe, 0xffffffff, 0x7fffffff, 0x80000000, 0x200000];

function mutate(random: () => number, source: Uint8Array): Uint8Array {
  let bytes: Uint8Array = source.slice();
  const edits = 1 + Math.floor(random() * 4);
  for (let e = 0; e < edits; e++) {
    const near = random() < 0.75 ? Math.max(0, bytes.length - 200) : 0;
    const at = near + Math.floor(random() * (bytes.length - near));
    const view = new DataView(bytes.buffer);
    switch (Math.floor(random() * 5)) {
      case 0:
        bytes[at] = Math.floor(random() * 256);
        break;
      case 1:
        if (at + 4 <= bytes.length) view.setUint32(at, INTERESTING[Math.floor(random() * INTERESTING.length)]!, true);
        break;
      case 2:
        if (at + 2 <= bytes.length)
          view.setUint16(at, INTERESTING[Math.floor(random() * INTERESTING.length)]! & 0xffff, true);
        break;
      case 3:
        bytes = bytes.slice(0, at);
        break;
      default:
        bytes = concatBytes([
          bytes,
          Uint8Array.from({ length: 1 + Math.floor(random() * 4) }, () => Math.floor(random() * 256)),
        ]);
    }
  }
  return bytes;
}

function watchedSource(bytes: Uint8Array): RandomAccess {
  return {
    size: bytes.length,
    read: async (offset, length) => {
      expect(length).toBeLessThanOrEqual(Math.min(bytes.length, MAX_DIRECTORY_BYTES));
      return bytes.subarray(offset, offset + length);
    },
  };
}

async function expectOnlyZipErrors(run: () => Promise<unknown>) {
  try {
    return await run();
  } catch (error) {
    if (!(error instanceof ZipFormatError)) throw error;
    return undefined;
  }
}

describe("ZIP reader under random damage", () => {
  // Thousands of damaged archives: seconds on a loaded machine, hence the generous limit.
  it("answers entries or a ZipFormatError and reads within the archive", { timeout: 60_000 }, async () => {
    for (const seed of [...REGRESSION_SEEDS, ...Array.from({ length: RUNS }, (_, i) => i + 1)]) {
      const random = seededRandom(seed);
      const bytes = mutate(random, seeds[seed % seeds.length]!);
      const source = watchedSource(bytes);
      try {
        const entries = (await expectOnlyZipErrors(() => readZipDirectory(source))) as
          Awaited<ReturnType<typeof readZipDirectory>> | undefined;
        for (const entry of entries ?? []) {
          const at = (await expectOnlyZipErrors(() => zipEntryDataOffset(source, entry))) as number | undefined;
          if (at !== undefined) expect(at + entry.compressedSize).toBeLessThanOrEqual(bytes.length);
        }
      } catch (error) {
        throw new Error(`seed ${seed}: ${String(error)}`, { cause: error });
      }
    }
  });
});
