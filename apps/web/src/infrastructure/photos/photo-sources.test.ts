import { describe, expect, it, vi } from "vitest";
import type { IdbAccess } from "../storage/idb";
import { HandlePhotoSources } from "./handle-photo-sources";
import { photosFromDrop, scanPhotoFolder, type DirectoryHandleLike, type FileHandleLike } from "./web-photo-sources";

/** A file handle whose reads follow a script: a file, or an error name to throw. */
function handle(name: string, reads: (File | string)[], permission: PermissionState = "granted") {
  let read = 0;
  const h = {
    kind: "file" as const,
    name,
    reads: () => read,
    async getFile() {
      const next = reads[Math.min(read++, reads.length - 1)]!;
      if (typeof next === "string") throw new DOMException("failed", next);
      return next;
    },
    queryPermission: vi.fn(async () => permission),
    requestPermission: vi.fn(async () => "granted" as PermissionState),
  };
  return h;
}

const file = (text: string, lastModified: number) => new File([text], "a.jpg", { lastModified });

/** The stores in memory: fake handles hold functions, which a database cannot clone. */
function memoryDb(): IdbAccess {
  const rows = new Map<string, unknown>();
  const keyOf = (value: unknown, key?: IDBValidKey) => String(key ?? (value as { photoId: string }).photoId);
  return {
    get: async (_store, key) => rows.get(String(key)),
    getMany: async (_store, keys) => keys.map((key) => rows.get(String(key))),
    put: async (_store, value, key) => void rows.set(keyOf(value, key), value),
    putAll: async (writes) => writes.forEach(({ value, key }) => rows.set(keyOf(value, key), value)),
    delete: async (_store, key) => void rows.delete(String(key)),
    byIndex: async () => [],
    getAll: async () => [...rows.values()],
  };
}

function sources() {
  const db = memoryDb();
  const sleeps: number[] = [];
  const watch = new HandlePhotoSources({
    db,
    supported: () => true,
    sleep: async (ms) => {
      sleeps.push(ms);
    },
  });
  return { watch, sleeps, db };
}

describe("HandlePhotoSources", () => {
  it("reports an original only when it changed and reads the same after the settling time", async () => {
    const { watch, sleeps } = sources();
    const original = file("v1", 100);
    const edited = handle("edited.jpg", [file("v2-longer", 200)]);
    const rewriting = handle("rewriting.jpg", [file("v2", 200), file("v2-more", 300)]);
    const same = handle("same.jpg", [original]);
    await watch.link("edited", edited, original);
    await watch.link("rewriting", rewriting, original);
    await watch.link("same", same, original);
    const changed = await watch.changed(["edited", "rewriting", "same", "unknown"]);
    expect(changed.map((c) => c.photoId)).toEqual(["edited"]);
    expect(await changed[0]!.file.text()).toBe("v2-longer");
    expect(sleeps).toEqual([700]);
    sleeps.length = 0;
    expect(await sources().watch.changed(["edited"])).toEqual([]);
  });

  it("retries a failed read three times with growing waits, but stops at once when the file is gone", async () => {
    const { watch, sleeps } = sources();
    const flaky = handle("flaky.jpg", ["NotReadableError", new File([], "a.jpg"), file("ok", 5)]);
    await watch.link("flaky", flaky, file("ok", 5));
    expect(await (await watch.file("flaky"))!.text()).toBe("ok");
    expect(sleeps).toEqual([150, 300]);
    const gone = handle("gone.jpg", ["NotFoundError"]);
    await watch.link("gone", gone, file("x", 1));
    expect(await watch.file("gone")).toBeNull();
    expect(gone.reads()).toBe(1);
  });

  it.each<[string, PermissionState, (File | string)[], string]>([
    ["readable", "granted", [file("x", 1)], "ok"],
    ["asking", "prompt", [file("x", 1)], "needs-permission"],
    ["refused", "denied", [file("x", 1)], "missing"],
    ["deleted", "granted", ["NotFoundError"], "missing"],
  ])("state of a %s original is %s", async (_, permission, reads, state) => {
    const { watch } = sources();
    await watch.link("p", handle("p.jpg", reads, permission), file("x", 1));
    expect(await watch.state("p")).toBe(state);
    expect(await watch.state("other")).toBe("not-linked");
    expect(await watch.needsPermission(["p", "other"])).toBe(permission === "prompt" ? 1 : 0);
  });

  it("moves a link to the new id in memory and in the store, and reads records once from the store", async () => {
    const { watch, db } = sources();
    const h = handle("p.jpg", [file("new", 9)]);
    await watch.link("old", h, file("old", 1));
    await watch.moved("old", "new", file("new", 9));
    expect(await watch.state("old")).toBe("not-linked");
    expect(await db.get("photoSources", "old")).toBeUndefined();
    expect(await db.get("photoSources", "new")).toMatchObject({ lastModified: 9, size: 3 });
    await watch.moved("unknown", "elsewhere", file("x", 1));
    expect(await db.get("photoSources", "elsewhere")).toBeUndefined();
  });

  it("links only file handles where handles are supported, and asks permission again only where it is needed", async () => {
    const { watch, db } = sources();
    await watch.link("plain", { kind: "directory" }, file("x", 1));
    expect(await db.get("photoSources", "plain")).toBeUndefined();
    const asking = handle("a.jpg", [file("x", 1)], "prompt");
    const granted = handle("b.jpg", [file("x", 1)]);
    await watch.link("a", asking, file("x", 1));
    await watch.link("b", granted, file("x", 1));
    await watch.regrant(["a", "b"]);
    expect(asking.requestPermission).toHaveBeenCalledTimes(1);
    expect(granted.requestPermission).not.toHaveBeenCalled();
  });
});

describe("web photo sources", () => {
  const dir = (name: string, entries: (FileHandleLike | DirectoryHandleLike)[]): DirectoryHandleLike => ({
    kind: "directory",
    name,
    async *values() {
      yield* entries;
    },
  });
  const photo = (name: string) => handle(name, [new File(["x"], name)]);

  it("scans four levels of subfolders for JPEG, PNG and WebP files in directory order", async () => {
    let nested: DirectoryHandleLike = dir("d5", [photo("depth5.jpg")]);
    for (let depth = 4; depth >= 1; depth--) nested = dir(`d${depth}`, [photo(`depth${depth}.JPG`), nested]);
    const root = dir("root", [
      photo("a.jpeg"),
      photo("b.heic"),
      photo("c.tif"),
      nested,
      photo("d.webp"),
      photo("e.PNG"),
    ]);
    const names = (await scanPhotoFolder(root)).map((picked) => picked.file.name);
    expect(names).toEqual(["a.jpeg", "depth1.JPG", "depth2.JPG", "depth3.JPG", "depth4.JPG", "d.webp", "e.PNG"]);
  });

  it("gives plain files when a drop's items and files do not match, and handles when they do", async () => {
    const files = [new File(["1"], "1.jpg"), new File(["2"], "2.jpg")];
    const asked = vi.fn(async () => handle("h.jpg", [new File(["via handle"], "1.jpg")]));
    const mismatch = await photosFromDrop({ files, items: [{ kind: "file", getAsFileSystemHandle: asked }] });
    expect(mismatch.map((p) => p.source)).toEqual([undefined, undefined]);
    expect(asked).not.toHaveBeenCalled();
    const matched = await photosFromDrop({
      files,
      items: [
        { kind: "file", getAsFileSystemHandle: asked },
        { kind: "file", getAsFileSystemHandle: async () => null },
      ],
    });
    expect(await matched[0]!.file.text()).toBe("via handle");
    expect(matched[0]!.source).toBeDefined();
    expect(matched[1]).toEqual({ file: files[1] });
  });
});
