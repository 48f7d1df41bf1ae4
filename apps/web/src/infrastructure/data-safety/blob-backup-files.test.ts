import { ZipWriter, crc32 } from "@quilmora/codecs";
import { describe, expect, it } from "vitest";
import { BlobBackupFiles, blobAccess } from "./blob-backup-files";

/** The window the tests read through, small to keep the files small. */
const W = 1000;

/** A file of `size` bytes whose slices are counted and can be made to fail. */
function countedFile(size: number) {
  const data = Uint8Array.from({ length: size }, (_, i) => (i * 7 + (i >> 9)) & 255);
  const file = new Blob([data]);
  const state = { reads: 0, failNext: false };
  const slice = file.slice.bind(file);
  Object.assign(file, {
    slice: (start?: number, end?: number) => {
      state.reads++;
      if (state.failNext) {
        state.failNext = false;
        return { arrayBuffer: () => Promise.reject(new Error("đọc hỏng")) };
      }
      return slice(start, end);
    },
  });
  return { data, file, state };
}

describe("blobAccess", () => {
  it("answers every read with the file's bytes, serving reads in order from one window", async () => {
    const { data, file, state } = countedFile(3 * W);
    const access = blobAccess(file, W);
    const reads: [number, number][] = [
      [0, 30],
      [30, 200],
      [230, 500],
      [W - 10, 40],
      [W + 30, W + 100],
      [3 * W - 5, 5],
      [100, 10],
    ];
    for (const [offset, length] of reads) {
      expect(await access.read(offset, length)).toEqual(data.subarray(offset, offset + length));
    }
    // The first three share one window; the read across its end, the large one, the tail and the step back do not.
    expect(state.reads).toBe(5);
  });

  it("shares a window still loading, and forgets one that failed", async () => {
    const { data, file, state } = countedFile(2 * W);
    const access = blobAccess(file, W);
    const [a, b] = await Promise.all([access.read(0, 100), access.read(500, 100)]);
    expect([a, b]).toEqual([data.subarray(0, 100), data.subarray(500, 600)]);
    expect(state.reads).toBe(1);

    const fresh = blobAccess(file, W);
    state.failNext = true;
    await expect(fresh.read(10, 10)).rejects.toThrow("đọc hỏng");
    expect(await fresh.read(10, 10)).toEqual(data.subarray(10, 20));
  });
});

describe("BlobBackupFiles", () => {
  it("reads entries asked for in file order in one pass, those behind it by random access", async () => {
    const contents = Array.from({ length: 6 }, (_, i) =>
      Uint8Array.from({ length: 3000 + i }, (_, k) => (k * i) & 255),
    );
    const writer = new ZipWriter(new Date(2026, 2, 7));
    const parts: Uint8Array<ArrayBuffer>[] = [];
    for (const [i, data] of contents.entries()) {
      parts.push(writer.addFile(`anh/${i}.jpg`, data.length, crc32(data)) as Uint8Array<ArrayBuffer>, data);
    }
    parts.push(writer.finish() as Uint8Array<ArrayBuffer>);
    const file = new Blob(parts);
    const counts = { streams: 0, reads: 0 };
    const slice = file.slice.bind(file);
    Object.assign(file, {
      slice: (start?: number, end?: number, type?: string) => {
        const part = slice(start, end, type);
        const [stream, arrayBuffer] = [part.stream.bind(part), part.arrayBuffer.bind(part)];
        return Object.assign(part, {
          stream: () => (counts.streams++, stream()),
          arrayBuffer: () => (counts.reads++, arrayBuffer()),
        });
      },
    });
    const archive = await new BlobBackupFiles().open(file);
    const directoryReads = counts.reads;
    const bytesOf = async (i: number) => new Uint8Array(await (await archive.data(`anh/${i}.jpg`)).arrayBuffer());
    const inOrder = await Promise.all([1, 2, 3, 4].map(bytesOf));
    expect(inOrder).toEqual(contents.slice(1, 5));
    // Beside the directory's, the only reads are this test's own of the four entries handed out.
    expect(counts).toEqual({ streams: 1, reads: directoryReads + 4 });
    expect(await bytesOf(0)).toEqual(contents[0]);
    expect(counts.streams).toBe(1);
  });
});
