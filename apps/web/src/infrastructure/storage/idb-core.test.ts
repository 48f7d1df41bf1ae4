import { IDBFactory } from "fake-indexeddb";
import { describe, expect, it, vi } from "vitest";
import { idbDone, idbRequest, lazyDb } from "./idb-core";

const upgrade = (db: IDBDatabase) => {
  if (!db.objectStoreNames.contains("things")) db.createObjectStore("things");
};

/** Another tab with a newer page: raises the version and keeps its connection open. */
function raiseVersion(factory: IDBFactory, name: string, version: number): Promise<IDBDatabase> {
  return new Promise((resolve, reject) => {
    const request = factory.open(name, version);
    request.onupgradeneeded = () => request.result.createObjectStore(`added-in-${version}`);
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

async function write(db: IDBDatabase, key: string, value: unknown) {
  const tx = db.transaction("things", "readwrite");
  tx.objectStore("things").put(value, key);
  await idbDone(tx);
}

const read = (db: IDBDatabase, key: string) =>
  idbRequest(db.transaction("things", "readonly").objectStore("things").get(key));

describe("lazyDb", () => {
  it("opens once and shares the connection among callers", async () => {
    const factory = new IDBFactory();
    const open = vi.spyOn(factory, "open");
    const opener = lazyDb("t", 1, upgrade, () => factory);
    const [a, b] = await Promise.all([opener(), opener()]);
    expect(a).toBe(b);
    expect(await opener()).toBe(a);
    expect(open).toHaveBeenCalledTimes(1);
  });

  it("closes on another connection's version change and reopens on the next call, data intact", async () => {
    const factory = new IDBFactory();
    const opener = lazyDb("t", 1, upgrade, () => factory);
    const first = await opener();
    await write(first, "k", "kept");

    const newer = await raiseVersion(factory, "t", 2);
    const second = await opener();

    expect(second).not.toBe(first);
    expect(await read(second, "k")).toBe("kept");
    expect(second.version).toBe(2);
    newer.close();
  });

  it("fails every waiting caller when opening fails, then tries again", async () => {
    const factory = new IDBFactory();
    let attempts = 0;
    const opener = lazyDb(
      "t",
      1,
      (db) => {
        attempts += 1;
        if (attempts === 1) throw new Error("upgrade broke");
        upgrade(db);
      },
      () => factory,
    );
    const waiting = [opener(), opener()];
    for (const result of await Promise.allSettled(waiting)) expect(result.status).toBe("rejected");
    const db = await opener();
    await write(db, "k", 1);
    expect(await read(db, "k")).toBe(1);
  });

  it("reports missing storage as blocked storage", async () => {
    const opener = lazyDb("t", 1, upgrade, () => undefined);
    await expect(opener()).rejects.toMatchObject({ name: "SecurityError" });
  });
});

describe("idbDone", () => {
  it("fails with the transaction's error when a write breaks it", async () => {
    const db = await lazyDb(
      "t",
      1,
      (d) => d.createObjectStore("things", { keyPath: "id" }),
      () => new IDBFactory(),
    )();
    const tx = db.transaction("things", "readwrite");
    const done = idbDone(tx);
    tx.objectStore("things").add({ id: 1 });
    tx.objectStore("things").add({ id: 1 });
    await expect(done).rejects.toMatchObject({ name: "ConstraintError" });
  });
});
