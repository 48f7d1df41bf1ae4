import { describe, expect, it } from "vitest";
import type { DesktopError } from "./desktop-call";
import { createNativePhotos, photoExt } from "./photo-ledger";
import { OFFLINE, stubShell, type StubRoute } from "./testing/stub-shell";

const A = "p_" + "a".repeat(24);
const B = "p_" + "b".repeat(24);
const item = (id: string, slot: number) => ({ slot, id, name: `${slot}.jpg`, size: 10, lastModified: 1 });

describe("photoExt", () => {
  it.each([
    ["image/png", "a.jpg", "png"],
    ["image/webp", "a", "webp"],
    ["image/jpeg", "a.png", "jpg"],
    ["image/heic", "IMG_1.HEIC", "jpg"],
    ["", "IMG_1.JPEG", "jpeg"],
    ["", "scan.PNG", "png"],
    ["", "no-extension", "jpg"],
    ["application/octet-stream", "photo.tiff", "jpg"],
  ])("sends a file typed %j named %j as %s", (type, name, expected) => {
    expect(photoExt({ type, name })).toBe(expected);
  });
});

describe("nativePhotos", () => {
  it.each<[string, StubRoute, [string, string][]]>([
    [
      "one answer per item",
      {
        json: {
          results: [
            { id: A, stored: "link" },
            { id: B, stored: "copy" },
          ],
        },
      },
      [
        [A, "link"],
        [B, "copy"],
      ],
    ],
    [
      "an item left out and a malformed entry",
      { json: { results: [{ id: A, stored: "moved" }, { id: 7, stored: "link" }, "x"] } },
      [
        [A, "none"],
        [B, "none"],
      ],
    ],
    [
      "no results at all",
      { body: "" },
      [
        [A, "none"],
        [B, "none"],
      ],
    ],
  ])("register reads %s", async (_case, route, expected) => {
    const shell = stubShell({ "photos/register": route });
    const stored = await createNativePhotos(shell.call).register([item(A, 1), item(B, 2)]);
    expect([...stored]).toEqual(expected);
    expect(shell.seen[0]?.json).toEqual({ items: [item(A, 1), item(B, 2)] });
  });

  it("puts an empty original as one last call carrying its name", async () => {
    const shell = stubShell({ "photos/put": { json: { ok: true, size: 0 } } });
    await createNativePhotos(shell.call).put(A, "jpg", new Blob([]), undefined, "Ảnh 1.jpg");
    expect(shell.seen.map(({ query, size }) => ({ query, size }))).toEqual([
      {
        query: [
          ["id", A],
          ["ext", "jpg"],
          ["off", "0"],
          ["last", "1"],
          ["name", "Ảnh 1.jpg"],
        ],
        size: 0,
      },
    ]);
  });

  it.each<[string, StubRoute, string]>([
    ["a typed original", { body: "png!", headers: { "Content-Type": "image/png" } }, "image/png 4"],
    ["an untyped original", { body: new Uint8Array([1, 2, 3]) }, "image/jpeg 3"],
    ["no original", { status: 404, json: { error: "missing" } }, "null"],
    ["a failure", { status: 500, json: { error: "io" } }, "DesktopError 500 http"],
    ["no shell", OFFLINE, "DesktopError 0 offline"],
  ])("file reads %s", async (_case, route, expected) => {
    const shell = stubShell({ "photos/file": route });
    const result = await createNativePhotos(shell.call, () => shell.fetch)
      .file(A)
      .then(
        (blob) => (blob ? `${blob.type} ${blob.size}` : "null"),
        (error: DesktopError) => `${error.name} ${error.status} ${error.code}`,
      );
    expect(result).toBe(expected);
    expect(shell.seen[0]).toMatchObject({ method: "GET", query: [["id", A]], credentials: "same-origin" });
  });

  it("keeps only the text entries of the status and relink lists", async () => {
    const shell = stubShell({
      "photos/status": { json: { ok: [A, 1], missing: B, changed: [B] } },
      "photos/relink": { json: { found: [A], notFound: [null, B], scanned: "12" } },
    });
    const photos = createNativePhotos(shell.call);
    expect(await photos.status([A, B])).toEqual({ ok: [A], missing: [], changed: [B], unknown: [] });
    expect(await photos.relink("f_1", [A, B])).toEqual({ found: [A], notFound: [B], scanned: 0 });
    expect(shell.seen.map((request) => request.json)).toEqual([{ ids: [A, B] }, { folder: "f_1", ids: [A, B] }]);
  });
});
