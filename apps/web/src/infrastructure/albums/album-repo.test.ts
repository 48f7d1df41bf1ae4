import { createAlbum } from "@quilmora/application";
import type { Album } from "@quilmora/domain";
import { IDBFactory } from "fake-indexeddb";
import { describe, expect, it } from "vitest";
import { IdbAlbumRepository } from "./album-repo";
import { lazyDb } from "../storage/idb-core";
import { createIdbAccess, MAIN_DB_NAME, upgradeMainDb } from "../storage/idb";

function setup() {
  const db = createIdbAccess(lazyDb(MAIN_DB_NAME, 2, upgradeMainDb, () => new IDBFactory()));
  const logged: string[] = [];
  const repo = new IdbAlbumRepository(db, (message) => logged.push(message));
  let n = 0;
  const album = (ownerId: string, name: string, updatedAt: number): Album => ({
    ...createAlbum(
      { ownerId, name, widthCm: 20, heightCm: 30, binding: "flat", bleedMm: 3 },
      { id: () => `id${(n += 1)}`, clock: { now: () => 0 } },
    ),
    updatedAt,
  });
  return { db, repo, logged, album };
}

describe("IdbAlbumRepository", () => {
  it("lists nothing for an owner without albums and never another owner's albums", async () => {
    const { repo, album } = setup();
    await repo.save(album("u2", "Của người khác", 5));
    expect(await repo.list("u1")).toEqual([]);
    expect((await repo.list("u2")).map((s) => s.name)).toEqual(["Của người khác"]);
  });

  it("lists the owner's albums newest first, as summaries", async () => {
    const { repo, album } = setup();
    const older = album("u1", "Cũ", 100);
    await repo.save(older);
    await repo.save({
      ...album("u1", "Mới", 200),
      photos: [{ id: "p_1", width: 1, height: 1, takenAt: 0, name: "a" }],
    });
    expect(await repo.list("u1")).toEqual([
      { id: "id5", name: "Mới", updatedAt: 200, spreadCount: 1, photoCount: 1, pageWidthMm: 200, pageHeightMm: 300 },
      { id: older.id, name: "Cũ", updatedAt: 100, spreadCount: 1, photoCount: 0, pageWidthMm: 200, pageHeightMm: 300 },
    ]);
  });

  it("lists a record that cannot be summarised as damaged with QMR-102, beside the rest, and logs it", async () => {
    const { db, repo, logged, album } = setup();
    const good = album("u1", "Tốt", 1);
    await repo.save(good);
    await db.put("albums", { id: "broken", ownerId: "u1", name: "Hỏng", updatedAt: 9, spreads: [] });
    await db.put("albums", { id: "bare", ownerId: "u1", name: 7 });
    // Nothing can address a record whose key is not text: it stays out, logged.
    await db.put("albums", { id: 5, ownerId: "u1" });
    const listed = await repo.list("u1");
    expect(listed.map((entry) => [entry.id, entry.name, entry.updatedAt, entry.damage?.code])).toEqual([
      ["broken", "Hỏng", 9, "QMR-102"],
      [good.id, "Tốt", 1, undefined],
      ["bare", "", 0, "QMR-102"],
    ]);
    expect(listed[0]!.damage!.detail).toMatch(/^spec/);
    expect(logged).toEqual([
      expect.stringMatching(/^\[QMR-102\] album \?: id/),
      expect.stringMatching(/^\[QMR-102\] album bare: name/),
      expect.stringMatching(/^\[QMR-102\] album broken: spec/),
    ]);
  });

  it("gives the record exactly as stored, null when missing, and removes it", async () => {
    const { db, repo } = setup();
    const stored = { id: "x", ownerId: "u1", legacy: true };
    await db.put("albums", stored);
    expect(await repo.get("x")).toEqual(stored);
    expect(await repo.get("nope")).toBeNull();
    await repo.remove("x");
    expect(await repo.get("x")).toBeNull();
  });

  it("replaces an album saved again under the same id", async () => {
    const { repo, album } = setup();
    const first = album("u1", "Một", 1);
    await repo.save(first);
    await repo.save({ ...first, name: "Hai", updatedAt: 2 });
    expect(await repo.list("u1")).toMatchObject([{ id: first.id, name: "Hai", updatedAt: 2 }]);
  });
});
