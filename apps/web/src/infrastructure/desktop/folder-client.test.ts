import { describe, expect, it } from "vitest";
import { CHUNK_BYTES, type ChunkSource } from "./chunked-write";
import { createNativeFolders } from "./folder-client";
import { stubShell, type StubReply } from "./testing/stub-shell";

const MiB = 1024 * 1024;
/** 70 MiB crossing a stubbed fetch: a generous limit for a loaded machine. */
const LARGE_WRITE_MS = 60_000;

/** 70 MiB whose every byte tells its position (modulo 251), one byte in from the start of its buffer. */
function seventyMiB(): Uint8Array<ArrayBuffer> {
  const buffer = new Uint8Array(70 * MiB + 1);
  for (let i = 0; i < buffer.length; i++) buffer[i] = (i - 1 + 251) % 251;
  return buffer.subarray(1);
}

describe("nativeFolders.write", () => {
  const bytes = seventyMiB();
  it.each<[string, ChunkSource]>([
    ["a blob", new Blob([bytes])],
    ["a view inside a larger buffer", bytes],
    ["a whole buffer", bytes.slice().buffer],
  ])(
    "sends %s of 70 MiB as 32, 32 and 6 MiB, only the last marked",
    { timeout: LARGE_WRITE_MS },
    async (_case, data) => {
      const shell = stubShell({ "folders/write": { json: { ok: true } } });
      const progress: [number, number][] = [];
      await createNativeFolders(shell.call).write("f_1", "Album/a b.jpg", data, (done, total) =>
        progress.push([done, total]),
      );
      expect(shell.seen.map(({ query, size, first }) => ({ query, size, first }))).toEqual([
        {
          query: [
            ["id", "f_1"],
            ["rel", "Album/a b.jpg"],
            ["off", "0"],
          ],
          size: 32 * MiB,
          first: 0,
        },
        {
          query: [
            ["id", "f_1"],
            ["rel", "Album/a b.jpg"],
            ["off", String(CHUNK_BYTES)],
          ],
          size: 32 * MiB,
          first: CHUNK_BYTES % 251,
        },
        {
          query: [
            ["id", "f_1"],
            ["rel", "Album/a b.jpg"],
            ["off", String(2 * CHUNK_BYTES)],
            ["last", "1"],
          ],
          size: 6 * MiB,
          first: (2 * CHUNK_BYTES) % 251,
        },
      ]);
      expect(progress).toEqual([
        [32 * MiB, 70 * MiB],
        [64 * MiB, 70 * MiB],
        [70 * MiB, 70 * MiB],
      ]);
    },
  );

  it("sends a zero-byte file as one empty last chunk, and percent-encodes the query", async () => {
    const shell = stubShell({ "folders/write": { json: { ok: true } } });
    await createNativeFolders(shell.call).write("f_1", "Ảnh & co/#1.txt", new Blob([]));
    expect(shell.seen).toMatchObject([
      {
        method: "POST",
        size: 0,
        query: [
          ["id", "f_1"],
          ["rel", "Ảnh & co/#1.txt"],
          ["off", "0"],
          ["last", "1"],
        ],
      },
    ]);
  });

  it("stops at the first failed chunk and refuses what is not file data", { timeout: LARGE_WRITE_MS }, async () => {
    const shell = stubShell({ "folders/write": { status: 507, json: { error: "disk_full" } } });
    const folders = createNativeFolders(shell.call);
    await expect(folders.write("f_1", "a.bin", new Uint8Array(CHUNK_BYTES + 1))).rejects.toMatchObject({
      code: "disk_full",
    });
    expect(shell.seen).toHaveLength(1);
    await expect(folders.write("f_1", "a.bin", "text" as unknown as Blob)).rejects.toThrow(
      new TypeError("Dữ liệu file không hợp lệ"),
    );
  });
});

describe("nativeFolders replies", () => {
  it.each<[string, StubReply, unknown]>([
    ["a cancel", { json: { cancelled: true } }, null],
    ["a reply without an id", { json: { name: "Ảnh" } }, null],
    ["a reply without name and path", { json: { id: "f_2" } }, { id: "f_2", name: "", path: "" }],
    [
      "a full reply",
      { json: { id: "f_2", name: "Ảnh", path: "/home/an/Ảnh", extra: 1 } },
      { id: "f_2", name: "Ảnh", path: "/home/an/Ảnh" },
    ],
  ])("pick reads %s", async (_case, reply, expected) => {
    const shell = stubShell({ "folders/pick": reply });
    expect(await createNativeFolders(shell.call).pick("Chọn")).toEqual(expected);
    expect(shell.seen[0]?.json).toEqual({ title: "Chọn" });
  });

  it.each<[StubReply, string[]]>([
    [{ json: { files: ["a.jpg", 3, "b.jpg"] } }, ["a.jpg", "b.jpg"]],
    [{ json: { files: "a.jpg" } }, []],
    [{ json: {} }, []],
  ])("list reads %j as %j", async (reply, expected) => {
    expect(await createNativeFolders(stubShell({ "folders/list": reply }).call).list("f_1")).toEqual(expected);
  });
});
