import { UnsupportedPhotoError, type StoredPhoto } from "@quilmora/application";
import { IDBFactory } from "fake-indexeddb";
import { describe, expect, it, vi } from "vitest";
import { lazyDb } from "../storage/idb-core";
import { createIdbAccess, MAIN_DB_NAME, upgradeMainDb, type IdbAccess } from "../storage/idb";
import { IdbPhotoStore, type PhotoProcessor } from "./photo-store";
import type { ProcessedPhoto } from "./process-photo";

/** A processor that names the photo by the file's text, as a content id would. */
const processor = (): PhotoProcessor & { calls: number } => ({
  size: 3,
  calls: 0,
  async process(file) {
    this.calls++;
    const text = await file.text();
    const processed: ProcessedPhoto = {
      id: `p_${text.padEnd(24, "0")}`,
      width: 6000,
      height: 4000,
      ...(text.startsWith("exif") ? { takenAt: 1_600_000_000_000 } : {}),
      color: "srgb",
      thumbs: { 1600: new Blob([`${text}-1600`]), 512: new Blob([`${text}-512`]) },
      thumbChecksums: { 1600: { crc: 1600, bytes: text.length + 5 }, 512: { crc: 512, bytes: text.length + 4 } },
      analysis: { v: 2, hash: "0123456789abcdef", sharp: 4.5, palette: ["#AABBCC"] },
    };
    return processed;
  },
});

const photoFile = (text: string, name = `${text}.jpg`, type = "image/jpeg", lastModified = 1_700_000_000_000) =>
  new File([text], name, { type, lastModified });

/**
 * The main database on a fresh fake, with every commit recorded (the writes of one commit joined by " + ");
 * `failOn` makes the commit holding that write fail whole, as a transaction that aborts.
 */
function setup(options: { linked?: (id: string) => Promise<Blob | null>; failOn?: string } = {}) {
  const real = createIdbAccess(lazyDb(MAIN_DB_NAME, 2, upgradeMainDb, () => new IDBFactory()));
  const writes: string[] = [];
  const db: IdbAccess = {
    ...real,
    async put(store, value, key) {
      const label = `${store} ${String(key ?? (value as { id: string }).id)}`;
      if (label === options.failOn) throw new DOMException("disk full", "QuotaExceededError");
      writes.push(label);
      return real.put(store, value, key);
    },
    async putAll(all) {
      const labels = all.map(({ store, value, key }) => `${store} ${String(key ?? (value as { id: string }).id)}`);
      if (labels.includes(options.failOn ?? "")) throw new DOMException("disk full", "QuotaExceededError");
      writes.push(labels.join(" + "));
      return real.putAll(all);
    },
  };
  const storage = { persisted: vi.fn(async () => false), persist: vi.fn(async () => true) };
  const work = processor();
  let owner = "";
  const store = new IdbPhotoStore(() => owner, options.linked, { db, processor: work, storage, now: () => 42 });
  return { store, db: real, writes, work, storage, setOwner: (id: string) => (owner = id) };
}

describe("IdbPhotoStore", () => {
  it("writes both previews, the original and the metadata in one commit, and gives the photo's reference", async () => {
    const { store, writes, storage, setOwner } = setup();
    setOwner("user-1");
    const ref = await store.import(photoFile("exif"));
    expect(ref).toEqual({
      id: "p_exif00000000000000000000",
      width: 6000,
      height: 4000,
      takenAt: 1_600_000_000_000,
      name: "exif.jpg",
      color: "srgb",
      analysis: { v: 2, hash: "0123456789abcdef", sharp: 4.5, palette: ["#AABBCC"] },
    });
    expect(writes).toEqual([
      `photoBlobs ${ref.id}|512 + photoBlobs ${ref.id}|1600 + photoBlobs ${ref.id}|orig + photoMeta ${ref.id}`,
    ]);
    expect(await store.stored(ref.id)).toMatchObject({ bytes: 4, type: "image/jpeg" });
    expect(await (await store.blob(ref.id, 512))!.text()).toBe("exif-512");
    expect(await (await store.blob(ref.id, "orig"))!.text()).toBe("exif");
    expect(store.concurrency).toBe(3);
    await store.import(photoFile("other"));
    expect(storage.persist).toHaveBeenCalledTimes(1);
  });

  it("takes the file's time without a capture time, and the present time without either", async () => {
    const { store } = setup();
    expect((await store.import(photoFile("a", "a.jpg", "image/jpeg", 1234))).takenAt).toBe(1234);
    expect((await store.import(photoFile("b", "b.png", "image/png", 0))).takenAt).toBe(42);
  });

  it("writes nothing for a repeat import and keeps the first name; a plain import after a linked one adds the original", async () => {
    const { store, writes } = setup();
    const first = await store.importLinked(photoFile("same", "first.jpg"));
    expect(await store.hasStoredOriginal(first.id)).toBe(false);
    writes.length = 0;
    expect(await store.importLinked(photoFile("same", "second.jpg"))).toEqual(first);
    expect(writes).toEqual([]);
    expect(await store.import(photoFile("same", "third.jpg"))).toEqual(first);
    expect(writes).toEqual([`photoBlobs ${first.id}|orig`]);
    expect(await store.hasStoredOriginal(first.id)).toBe(true);
    const linked = await store.importLinked(photoFile("linked"));
    expect(await store.hasStoredOriginals([linked.id, first.id, "p_absent"])).toEqual([false, true, false]);
    writes.length = 0;
    await store.import(photoFile("same", "fourth.jpg"));
    expect(writes).toEqual([]);
  });

  it("leaves nothing of a photo whose writing fails, not even a preview, so a later import writes it whole", async () => {
    const id = "p_half00000000000000000000";
    const failing = setup({ failOn: `photoBlobs ${id}|orig` });
    await expect(failing.store.import(photoFile("half"))).rejects.toMatchObject({ name: "QuotaExceededError" });
    expect(await failing.store.stored(id)).toBeNull();
    expect(await failing.store.blob(id, 512)).toBeNull();
    expect(await failing.store.blob(id, 1600)).toBeNull();
  });

  it("keeps a linked photo's original before storing the photo, and stores nothing when that fails", async () => {
    const { store, writes } = setup();
    const kept: string[] = [];
    const keep = async (photoId: string) => void kept.push(`${photoId} before ${writes.length} commits`);
    const ref = await store.importLinked(photoFile("linked"), keep);
    expect(kept).toEqual([`${ref.id} before 0 commits`]);
    expect(writes).toEqual([`photoBlobs ${ref.id}|512 + photoBlobs ${ref.id}|1600 + photoMeta ${ref.id}`]);
    const refused = store.importLinked(photoFile("unplaced"), async () => {
      throw new Error("the shell refused the original");
    });
    await expect(refused).rejects.toThrow("refused");
    expect(await store.stored("p_unplaced0000000000000000")).toBeNull();
    expect(await store.blob("p_unplaced0000000000000000", 512)).toBeNull();
  });

  it.each([
    ["IMG_1.HEIC", "", '"IMG_1.HEIC" là ảnh HEIC, bản web chưa đọc được. Hãy chuyển sang JPG rồi thử lại.'],
    ["x.jpg", "image/heic", '"x.jpg" là ảnh HEIC, bản web chưa đọc được. Hãy chuyển sang JPG rồi thử lại.'],
    ["anim.gif", "image/gif", '"anim.gif" không phải ảnh JPG, PNG hoặc WebP.'],
    ["photo.jpg", "", '"photo.jpg" không phải ảnh JPG, PNG hoặc WebP.'],
  ])("refuses %s (type %j) before any processing", async (name, type, message) => {
    const { store, work } = setup();
    const error = await store.import(photoFile("x", name, type)).catch((e: unknown) => e);
    expect(error).toBeInstanceOf(UnsupportedPhotoError);
    expect((error as Error).message).toBe(message);
    expect(work.calls).toBe(0);
  });

  it("restores each photo once, with the current owner, and keeps the existing previews on a repeat", async () => {
    const { store, setOwner } = setup();
    setOwner("user-2");
    const photo = (id: string): StoredPhoto => ({
      id,
      width: 10,
      height: 20,
      takenAt: 5,
      name: `${id}.jpg`,
      bytes: 9,
      type: "image/png",
    });
    const previews = (text: string) => ({ 512: new Blob([text]), 1600: new Blob([`${text}-large`]) });
    expect(
      await store.restoreAll([
        { photo: photo("p_r"), previews: previews("r") },
        { photo: photo("p_s"), previews: previews("s") },
        { photo: photo("p_r"), previews: previews("twice") },
      ]),
    ).toEqual([true, true, false]);
    expect(
      await store.restoreAll([
        { photo: photo("p_r"), previews: previews("other") },
        { photo: photo("p_t"), previews: previews("t") },
      ]),
    ).toEqual([false, true]);
    expect(await (await store.blob("p_r", 512))!.text()).toBe("r");
    expect(await (await store.blob("p_s", 1600))!.text()).toBe("s-large");
    expect(await store.stored("p_r")).toEqual(photo("p_r"));
    expect(await store.stored("p_t")).toEqual(photo("p_t"));
  });

  it("writes a restored list all or none: one photo the database refuses leaves every other one out too", async () => {
    const { store } = setup();
    const photo = (id: string): StoredPhoto => ({
      id,
      width: 1,
      height: 1,
      takenAt: 5,
      name: id,
      bytes: 3,
      type: "image/jpeg",
    });
    const good = { 512: new Blob(["s"]), 1600: new Blob(["l"]) };
    // A function cannot be cloned into the database: the put throws as a write that fails would.
    const refused = { 512: new Blob(["s"]), 1600: (() => undefined) as unknown as Blob };
    await expect(
      store.restoreAll([
        { photo: photo("p_kept"), previews: good },
        { photo: photo("p_refused"), previews: refused },
      ]),
    ).rejects.toMatchObject({ name: "DataCloneError" });
    expect(await store.stored("p_kept")).toBeNull();
    expect(await store.blob("p_kept", 512)).toBeNull();
    expect(await store.restoreAll([{ photo: photo("p_kept"), previews: good }])).toEqual([true]);
  });

  it("lets the first import of a restored photo's original replace what the backup claimed, once", async () => {
    const { store, work } = setup();
    const id = `p_${"real".padEnd(24, "0")}`;
    const claimed: StoredPhoto = { id, width: 1, height: 1, takenAt: 5, name: "x.jpg", bytes: 3, type: "image/png" };
    await store.restoreAll([
      { photo: claimed, previews: { 512: new Blob(["another picture"]), 1600: new Blob(["another picture"]) } },
    ]);
    const ref = await store.import(photoFile("real", "IMG_1.jpg"));
    expect(ref).toMatchObject({ id, width: 6000, height: 4000, name: "IMG_1.jpg" });
    expect(await (await store.blob(id, 1600))!.text()).toBe("real-1600");
    expect(await store.stored(id)).toMatchObject({ bytes: 4, type: "image/jpeg" });
    // From now on it is an ordinary photo: a later import keeps it as it is.
    await store.import(photoFile("real", "copy.jpg"));
    expect((await store.stored(id))?.name).toBe("IMG_1.jpg");
    expect(work.calls).toBe(2);
  });

  it("keeps the previews' checksums beside them, never in the stored record; the original's replace a backup's", async () => {
    const { store, db } = setup();
    const id = `p_${"sum".padEnd(24, "0")}`;
    const claimed: StoredPhoto = { id, width: 1, height: 1, takenAt: 5, name: "x.jpg", bytes: 3, type: "image/png" };
    const fromBackup = { 512: { crc: 7, bytes: 1 }, 1600: { crc: 8, bytes: 1 } };
    await store.restoreAll([
      { photo: claimed, previews: { 512: new Blob(["a"]), 1600: new Blob(["b"]) }, checksums: fromBackup },
    ]);
    expect(await store.previewChecksums(id)).toEqual(fromBackup);
    // The record is what a backup lists: it must stay as backups wrote it before checksums were kept.
    expect(await store.stored(id)).toEqual(claimed);
    await store.import(photoFile("sum"));
    expect(await store.previewChecksums(id)).toEqual({ 1600: { crc: 1600, bytes: 8 }, 512: { crc: 512, bytes: 7 } });
    expect(await store.stored(id)).not.toHaveProperty("previewChecksums");

    await store.restoreAll([
      { photo: { ...claimed, id: "p_other" }, previews: { 512: new Blob(["c"]), 1600: new Blob(["d"]) } },
    ]);
    await db.delete("photoBlobs", "p_other|1600");
    const [mine, other, none] = await store.storedFiles([id, "p_other", "p_none"]);
    expect(mine).toMatchObject({ photo: { id, name: "sum.jpg", bytes: 3 }, checksums: { 512: { crc: 512 } } });
    expect(mine!.photo).not.toHaveProperty("previewChecksums");
    expect(await mine!.previews[1600]!.text()).toBe("sum-1600");
    expect(other).toMatchObject({ photo: { id: "p_other" }, previews: { 1600: null }, checksums: null });
    expect(await other!.previews[512]!.text()).toBe("c");
    expect(none).toBeNull();

    // A damaged checksum costs a read at the next backup, never the photo.
    const meta = (await db.get("photoMeta", id)) as object;
    await db.put("photoMeta", { ...meta, previewChecksums: { 512: { crc: -1 } } });
    expect(await store.previewChecksums(id)).toBeNull();
    expect(await store.stored(id)).toMatchObject({ id, name: "sum.jpg" });
  });

  it("gives the stored original, else the linked one, else nothing", async () => {
    const linked = vi.fn(async (id: string) => (id === "p_linked" ? new Blob(["on disk"]) : null));
    const { store } = setup({ linked });
    const copied = await store.import(photoFile("copied"));
    expect(await (await store.blob(copied.id, "orig"))!.text()).toBe("copied");
    expect(await (await store.blob("p_linked", "orig"))!.text()).toBe("on disk");
    expect(await store.blob("p_none", "orig")).toBeNull();
    expect(await store.blob("p_linked", 1600)).toBeNull();
    expect(linked).toHaveBeenCalledTimes(2);
  });

  it("replaces the analysis of a stored photo only, and removes a photo entirely", async () => {
    const { store } = setup();
    const ref = await store.import(photoFile("a"));
    const analysis = { v: 2, hash: "ffffffffffffffff", sharp: 1, faces: [] };
    await store.saveAnalysis(ref.id, analysis);
    await store.saveAnalysis("p_absent", analysis);
    expect(await store.analysisOf(ref.id)).toEqual(analysis);
    expect(await store.stored("p_absent")).toBeNull();
    await store.remove(ref.id);
    expect(await store.stored(ref.id)).toBeNull();
    expect(await store.blob(ref.id, 512)).toBeNull();
    expect(await store.hasStoredOriginal(ref.id)).toBe(false);
  });
});
