import { IDBFactory, IDBKeyRange } from "fake-indexeddb";
import { describe, expect, it } from "vitest";
import { lazyDb } from "./idb-core";
import { createIdbAccess, MAIN_DB_NAME, upgradeMainDb } from "./idb";

/** A database as version 1 of the page left it: three stores and one album. */
function versionOneDb(factory: IDBFactory): Promise<void> {
  return new Promise((resolve, reject) => {
    const request = factory.open(MAIN_DB_NAME, 1);
    request.onupgradeneeded = () => {
      const db = request.result;
      db.createObjectStore("albums", { keyPath: "id" }).createIndex("ownerId", "ownerId", { unique: false });
      db.createObjectStore("photoMeta", { keyPath: "id" });
      db.createObjectStore("photoBlobs");
      request.transaction!.objectStore("albums").put({ id: "a1", ownerId: "u1", name: "Cũ" });
      request.transaction!.objectStore("photoBlobs").put(new Uint8Array([1, 2]), "p_1/preview");
    };
    request.onsuccess = () => {
      request.result.close();
      resolve();
    };
    request.onerror = () => reject(request.error);
  });
}

describe("the main database", () => {
  it("upgrades a version 1 database to version 2, adding photoSources and keeping every album", async () => {
    const factory = new IDBFactory();
    await versionOneDb(factory);
    const open = lazyDb(MAIN_DB_NAME, 2, upgradeMainDb, () => factory);
    const db = createIdbAccess(open);

    expect(await db.byIndex("albums", "ownerId", "u1")).toEqual([{ id: "a1", ownerId: "u1", name: "Cũ" }]);
    expect(await db.get("photoBlobs", "p_1/preview")).toEqual(new Uint8Array([1, 2]));
    expect(await db.getAll("photoSources")).toEqual([]);
    await db.put("photoSources", { photoId: "p_1", name: "a.jpg" });
    expect(await db.get("photoSources", "p_1")).toEqual({ photoId: "p_1", name: "a.jpg" });
    expect([...(await open()).objectStoreNames].sort()).toEqual(["albums", "photoBlobs", "photoMeta", "photoSources"]);
  });

  it("writes, replaces, reads by index and deletes, each in a transaction of its own", async () => {
    const db = createIdbAccess(lazyDb(MAIN_DB_NAME, 2, upgradeMainDb, () => new IDBFactory()));
    await db.put("albums", { id: "a", ownerId: "u1", v: 1 });
    await db.put("albums", { id: "a", ownerId: "u1", v: 2 });
    await db.put("albums", { id: "b", ownerId: "u2", v: 1 });
    expect(await db.get("albums", "a")).toEqual({ id: "a", ownerId: "u1", v: 2 });
    expect(await db.byIndex("albums", "ownerId", "u2")).toEqual([{ id: "b", ownerId: "u2", v: 1 }]);
    await db.delete("albums", IDBKeyRange.bound("a", "b"));
    expect(await db.getAll("albums")).toEqual([]);
    expect(await db.get("albums", "a")).toBeUndefined();
  });

  it("writes a set across stores whole, or nothing of it when one write fails", async () => {
    const db = createIdbAccess(lazyDb(MAIN_DB_NAME, 2, upgradeMainDb, () => new IDBFactory()));
    await db.putAll([
      { store: "photoBlobs", value: new Uint8Array([1]), key: "p_1|512" },
      { store: "photoMeta", value: { id: "p_1" } },
    ]);
    expect(await db.get("photoBlobs", "p_1|512")).toEqual(new Uint8Array([1]));
    expect(await db.get("photoMeta", "p_1")).toEqual({ id: "p_1" });

    // A record without its key fails, and takes the preview written before it along.
    const failed = db.putAll([
      { store: "photoBlobs", value: new Uint8Array([2]), key: "p_2|512" },
      { store: "photoMeta", value: { name: "no id" } },
    ]);
    await expect(failed).rejects.toThrow();
    expect(await db.get("photoBlobs", "p_2|512")).toBeUndefined();
  });

  it("reopens for the next read after another tab raised the version", async () => {
    const factory = new IDBFactory();
    const db = createIdbAccess(lazyDb(MAIN_DB_NAME, 2, upgradeMainDb, () => factory));
    await db.put("albums", { id: "a", ownerId: "u1" });
    const newer = await new Promise<IDBDatabase>((resolve) => {
      const request = factory.open(MAIN_DB_NAME, 3);
      request.onupgradeneeded = () => request.result.createObjectStore("later");
      request.onsuccess = () => resolve(request.result);
    });
    expect(await db.get("albums", "a")).toEqual({ id: "a", ownerId: "u1" });
    newer.close();
  });
});
