import {
  AlbumRepositoryWithSnapshots,
  listSnapshots,
  loadSnapshot,
  takeSnapshot,
  applySnapshot,
  type AlbumRepository,
} from "@quilmora/application";
import type { Album, Element } from "@quilmora/domain";
import { IDBFactory } from "fake-indexeddb";
import { describe, expect, it } from "vitest";
import { lazyDb } from "../storage/idb-core";
import { HISTORY_DB_NAME, IdbAlbumSnapshots, openHistoryDb } from "./idb-album-snapshots";

const DAY = 86_400_000;
const T0 = new Date(2026, 2, 7, 10).getTime();

const text = (id: string): Element =>
  ({
    ...{ id, type: "text", x: 10, y: 10, w: 30, h: 20, rotation: 0, opacity: 1, locked: false, text: "Hà & Nam" },
    ...{ font: "Inter", size: 5, color: "#222222", align: "center", italic: false, weight: 400 },
    ...{ letterSpacing: 0, lineHeight: 1.2, vertical: false, maskSlot: null, maskPhotoId: null },
    ...{ maskCrop: { x: 50, y: 40, zoom: 1 }, maskGrayscale: false, maskBrightness: 1 },
  }) as Element;

function album(elements: Element[] = [text("t1")], extra: Partial<Album> = {}): Album {
  return {
    schemaVersion: 1,
    id: "album-1",
    ownerId: "user-1",
    name: "Hà & Nam",
    spec: { pageWidthMm: 300, pageHeightMm: 300, binding: "flat", bleedMm: 3, safeMm: 6 },
    photos: [],
    spreads: [
      {
        id: "s1",
        panes: [{ id: "l1", side: "left", layoutId: null, background: { type: "color", color: "#FFFFFF" }, elements }],
      },
    ],
    createdAt: T0,
    updatedAt: T0,
    ...extra,
  } as Album;
}

function setup() {
  const store = new IdbAlbumSnapshots(openHistoryDb(() => new IDBFactory()));
  const time = { now: T0 };
  let n = 0;
  const deps = { id: () => (n++).toString(16).padStart(16, "0"), clock: { now: () => time.now } };
  const records = new Map<string, Album>();
  const inner: AlbumRepository = {
    list: async () => [],
    get: async (id) => records.get(id) ?? null,
    save: async (value) => void records.set(value.id, value),
    remove: async (id) => void records.delete(id),
  };
  const errors: unknown[] = [];
  const repo = new AlbumRepositoryWithSnapshots(inner, store, deps, (error) => errors.push(error));
  return { store, time, deps, records, repo, errors };
}

const renamed = (name: string, updatedAt: number) => album(undefined, { name, updatedAt });

describe("version history", () => {
  it("snapshots the overwritten version once a day, and never a blank album", async () => {
    const { store, time, repo } = setup();
    await repo.save(album([]));
    await repo.save(renamed("blank before, now with text", T0));
    await repo.save(renamed("second save of the day", T0 + 1));
    expect(await store.list("album-1")).toEqual([]);

    time.now = T0 + DAY;
    await Promise.all([repo.save(renamed("day 2, a", T0 + DAY)), repo.save(renamed("day 2, b", T0 + DAY))]);
    await repo.save(renamed("day 2, c", T0 + DAY + 1));
    const [taken, ...rest] = await listSnapshots(store, "album-1");
    expect(rest).toEqual([]);
    expect(taken).toMatchObject({ reason: "daily", albumUpdatedAt: T0 + 1, spreadCount: 1, takenAt: T0 + DAY });
    expect((await loadSnapshot(store, taken!.id)).name).toBe("second save of the day");
  });

  it("takes nothing when only the times differ from the newest snapshot", async () => {
    const { store, deps } = setup();
    expect(await takeSnapshot(store, album(), "export", deps)).not.toBeNull();
    expect(await takeSnapshot(store, album(undefined, { updatedAt: T0 + 5, createdAt: 1 }), "export", deps)).toBeNull();
    expect(await takeSnapshot(store, renamed("changed", T0), "export", deps)).not.toBeNull();
  });

  it("keeps the thirty newest: the 31st drops the oldest", async () => {
    const { store, deps, time } = setup();
    for (let i = 0; i < 31; i++) {
      time.now = T0 + i;
      await takeSnapshot(store, renamed(`v${i}`, T0 + i), "export", deps);
    }
    const kept = await listSnapshots(store, "album-1");
    expect(kept).toHaveLength(30);
    expect(kept.at(-1)?.takenAt).toBe(T0 + 1);
    expect(await store.get("0000000000000000")).toBeNull();
  });

  it("writes no info when the album cannot be written", async () => {
    const { store, deps } = setup();
    const unstorable = { ...album(), review: (() => "x") as unknown as Album["review"] };
    await expect(takeSnapshot(store, unstorable, "export", deps)).rejects.toThrow();
    expect(await store.list("album-1")).toEqual([]);
  });

  it("fails a damaged snapshot with QMR-105 and goes back by content only", async () => {
    const factory = new IDBFactory();
    const store = new IdbAlbumSnapshots(openHistoryDb(() => factory));
    const { deps } = setup();
    const info = await takeSnapshot(store, renamed("old", T0), "export", deps);
    const db = await lazyDb(
      HISTORY_DB_NAME,
      1,
      () => undefined,
      () => factory,
    )();
    await new Promise((done) => {
      const request = db
        .transaction("data", "readwrite")
        .objectStore("data")
        .put({ ...album(), spreads: 5 }, info!.id);
      request.onsuccess = done;
    });
    await expect(loadSnapshot(store, info!.id)).rejects.toMatchObject({ code: "QMR-105" });
    const current = album(undefined, { id: "album-1", updatedAt: T0 + 9, createdAt: T0 - 9 });
    expect(applySnapshot(current, renamed("old", 1))).toEqual({ ...current, name: "old" });
  });

  it("deletes the history with the album", async () => {
    const { store, time, repo, records, deps } = setup();
    records.set("album-1", album());
    await takeSnapshot(store, album(undefined, { id: "other" }), "export", deps);
    time.now = T0 + DAY;
    await repo.save(renamed("next day", T0 + DAY));
    expect(await store.list("album-1")).toHaveLength(1);
    await repo.remove("album-1");
    expect(await store.list("album-1")).toEqual([]);
    expect(await store.list("other")).toHaveLength(1);
  });

  it("still saves when the history fails", async () => {
    const { records, errors, time } = setup();
    const inner: AlbumRepository = {
      list: async () => [],
      get: async () => album(),
      save: async (value) => void records.set(value.id, value),
      remove: async () => undefined,
    };
    const broken = new AlbumRepositoryWithSnapshots(
      inner,
      { list: async () => Promise.reject(new Error("gone")) } as never,
      { id: () => "0", clock: { now: () => time.now } },
      (error) => errors.push(error),
    );
    await broken.save(renamed("saved", T0));
    await broken.save(renamed("saved again", T0));
    expect(records.get("album-1")?.name).toBe("saved again");
    expect(errors).toHaveLength(1);
  });
});
