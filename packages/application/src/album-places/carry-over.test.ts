import type { Album } from "@quilmora/domain";
import { describe, expect, it } from "vitest";
import type { PhotoBackupStore } from "../backup/backup-ports";
import type { RestoredPhoto } from "../ports/photo-store";
import { smallAlbum } from "../../../domain/src/testing/album-fixture";
import { MemoryAlbumPlaces } from "../testing/memory-album-places";
import { MemoryAlbumRepository } from "../testing/memory-album-repository";
import { MemoryBackupFiles } from "../testing/memory-backup-files";
import type { LeftBehind } from "./album-places";
import { collectForCarry, deliverCarried, leftBehind } from "./carry-over";

const T0 = 1_700_000_000_000;

/** One origin's stores: its albums and the photos with their previews. */
function origin(albums: Album[] = [], photoIds: string[] = []) {
  const repo = new MemoryAlbumRepository();
  for (const album of albums) repo.records.set(album.id, structuredClone(album));
  const photos = new Map<string, RestoredPhoto>();
  for (const id of photoIds) {
    photos.set(id, {
      photo: { id, width: 60, height: 40, takenAt: T0, name: `${id}.jpg`, bytes: 9, type: "image/jpeg" },
      previews: { 512: new Blob([`${id}-512`]), 1600: new Blob([`${id}-1600`]) },
    });
  }
  const store: PhotoBackupStore = {
    stored: async (id) => photos.get(id)?.photo ?? null,
    preview: async (id, level) => photos.get(id)?.previews[level] ?? null,
    restoreAll: async (items) =>
      items.map((item) => {
        if (photos.has(item.photo.id)) return false;
        photos.set(item.photo.id, item);
        return true;
      }),
  };
  const log = new Set<string>();
  return {
    repo,
    photos,
    store,
    brought: { has: (key: string) => log.has(key), add: (key: string) => void log.add(key) },
  };
}

const files = new MemoryBackupFiles();
const shell = () => new MemoryAlbumPlaces({ port: 47862, usualPort: 47861, requested: true, places: [], carry: null });

function collect(from: ReturnType<typeof origin>, places = shell(), ownerId = "user-1") {
  return collectForCarry({
    places,
    albums: from.repo,
    ownerId,
    backup: { files, photos: from.store },
    clock: { now: () => T0 + 5 },
  });
}

let n = 0;
function deliver(to: ReturnType<typeof origin>, places: MemoryAlbumPlaces, left: LeftBehind[] = []) {
  return deliverCarried(
    {
      places,
      albums: to.repo,
      ownerId: "user-1",
      backup: { files, photos: to.store },
      clock: { now: () => T0 + 9 },
      id: () => `c0ffee00000000${n++}`,
      renamedName: (name) => `${name} (mang về)`,
      brought: to.brought,
    },
    { from: 47862, files: [...places.files.keys()].sort(), left },
  );
}

const wedding = smallAlbum();
const portrait = smallAlbum({ id: "b1b2c3d4e5f60718", name: "Chân dung", photos: [], updatedAt: T0 + 1 });
const strangers = smallAlbum({ id: "c1b2c3d4e5f60718", ownerId: "user-2", name: "Của người khác" });

describe("carrying albums to the usual port", () => {
  it("brings every album of the owner with its photos, and leaves the source as it was", async () => {
    const from = origin([wedding, portrait, strangers], ["p_1", "p_2"]);
    const before = structuredClone([...from.repo.records]);
    const places = shell();
    expect(await collect(from, places)).toEqual({ files: 2, failed: [] });
    expect([...places.files.keys()].sort()).toEqual(["album-1.quilmora", "album-2.quilmora"]);
    expect([...from.repo.records]).toEqual(before);

    const to = origin();
    const result = await deliver(to, places);
    expect(result.failed).toEqual([]);
    expect(result.brought.map((album) => album.name).sort()).toEqual(["Chân dung", "Cưới Lan & Minh"]);
    expect(to.repo.records.get(wedding.id)).toMatchObject({ name: wedding.name, spreads: wedding.spreads });
    expect(to.repo.records.has(strangers.id)).toBe(false);
    expect([...to.photos.keys()].sort()).toEqual(["p_1", "p_2"]);
  });

  it("never overwrites: the same album as new is kept, an older one here gets the brought one beside it", async () => {
    const places = shell();
    await collect(origin([wedding, portrait]), places);
    const editedHere = { ...wedding, name: "Cưới (sửa ở đây)", updatedAt: T0 + 100 };
    const olderHere = { ...portrait, name: "Chân dung cũ", updatedAt: T0 };
    const to = origin([editedHere, olderHere]);
    const result = await deliver(to, places);
    expect(result.alreadyHere).toBe(1);
    expect(to.repo.records.get(wedding.id)).toEqual(editedHere);
    expect(to.repo.records.get(portrait.id)).toEqual(olderHere);
    expect(result.brought).toHaveLength(1);
    expect(result.brought[0]).toMatchObject({ name: "Chân dung (mang về)" });
    expect(result.brought[0]?.id).not.toBe(portrait.id);

    // The same backups again, after the copy was renamed here: nothing more arrives.
    const copy = result.brought[0]!;
    await to.repo.save({ ...copy, name: "Chân dung Lan" });
    const again = await deliver(to, places);
    expect([again.brought.length, again.alreadyHere]).toEqual([0, 2]);
    expect(to.repo.records.size).toBe(3);
  });

  it("carries the others past a damaged album, and names it with the backups that did not open", async () => {
    const from = origin([portrait, wedding]);
    from.repo.records.set(portrait.id, { ...portrait, spreads: "damaged" });
    const places = shell();
    const collected = await collect(from, places);
    expect(collected.files).toBe(1);
    const left = leftBehind(collected.failed);
    expect(left).toEqual([{ name: "Chân dung", code: "QMR-102" }]);

    places.files.set("album-9.quilmora", new Blob(["not a backup"]));
    const result = await deliver(origin(), places, left);
    expect(result.brought.map((album) => album.id)).toEqual([wedding.id]);
    expect(result.failed.map((failure) => [failure.name, failure.error.code])).toEqual([
      ["Chân dung", "QMR-102"],
      ["album-9.quilmora", "QMR-105"],
    ]);
  });
});
