import { describe, expect, it } from "vitest";
import { blobAccess } from "./blob-backup-files";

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
