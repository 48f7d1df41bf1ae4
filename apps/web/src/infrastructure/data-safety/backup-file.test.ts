import {
  AppError,
  BACKUP_MIME,
  backupAlbum,
  restoreAlbumBackup,
  type AlbumRepository,
  type AssetBackupStore,
  type PersonalAsset,
  type PhotoBackupStore,
  type PreviewChecksums,
  type PreviewPair,
  type RestoredPhoto,
  type StoredPhoto,
} from "@quilmora/application";
import { ZipWriter, crc32, readZipDirectory, zipEntryDataOffset } from "@quilmora/codecs";
import type { Album, Element } from "@quilmora/domain";
import { describe, expect, it } from "vitest";
import { BlobBackupFiles } from "./blob-backup-files";

const T0 = Date.UTC(2026, 2, 7, 9);
const ASSET_ID = "ab".repeat(32);

/** Deterministic bytes, so the fuzz below replays. */
function random(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const bytes = (next: () => number, length: number) => Uint8Array.from({ length }, () => Math.floor(next() * 256));

const frame = (id: string, photoId: string | null): Element =>
  ({
    ...{ x: 10, y: 10, w: 30, h: 20, rotation: 0, opacity: 1, locked: false },
    ...{ id, type: "photo", photoId, slot: 0, crop: { x: 50, y: 40, zoom: 1 }, shape: "rect", blur: 0 },
    ...{ grayscale: false, brightness: 1, border: 0, polaroid: false, shadow: false },
  }) as Element;

const assetElement = {
  ...{ x: 1, y: 1, w: 10, h: 10, rotation: 0, opacity: 1, locked: false },
  ...{ id: "e-asset", type: "asset", assetId: ASSET_ID, name: "logo.png", ratio: 1, shadow: false },
  ...{ flipX: false, flipY: false },
} as Element;

function album(photoCount: number, withAsset = false): Album {
  const ids = Array.from({ length: photoCount }, (_, i) => `p_${i}`);
  return {
    schemaVersion: 1,
    id: "a1b2c3d4e5f60718",
    ownerId: "user-1",
    name: "Đám cưới Hà & Nam",
    spec: { pageWidthMm: 300, pageHeightMm: 300, binding: "flat", bleedMm: 3, safeMm: 6 },
    photos: ids.map((id) => ({ id, width: 600, height: 400, takenAt: T0, name: `IMG_${id}.jpg` })),
    spreads: [
      {
        id: "s1",
        panes: [
          {
            id: "l1",
            side: "left",
            layoutId: null,
            background: { type: "color", color: "#FFFFFF" },
            elements: [...ids.map((id, i) => frame(`e${i}`, id)), ...(withAsset ? [assetElement] : [])],
          },
        ],
      },
    ],
    createdAt: T0,
    updatedAt: T0,
  } as Album;
}

class MemoryPhotos implements PhotoBackupStore {
  readonly records = new Map<string, { photo: StoredPhoto; previews: PreviewPair; checksums?: PreviewChecksums }>();

  async stored(id: string) {
    return this.records.get(id)?.photo ?? null;
  }
  async preview(id: string, level: 512 | 1600) {
    return this.records.get(id)?.previews[level] ?? null;
  }
  async checksums(id: string) {
    return this.records.get(id)?.checksums ?? null;
  }
  async restoreAll(items: readonly RestoredPhoto[]) {
    return items.map(({ photo, previews, checksums }) => {
      if (this.records.has(photo.id)) return false;
      this.records.set(photo.id, { photo, previews, ...(checksums ? { checksums } : {}) });
      return true;
    });
  }
}

class MemoryAlbums implements AlbumRepository {
  readonly records = new Map<string, Album>();
  async list() {
    return [];
  }
  async get(id: string) {
    return this.records.get(id) ?? null;
  }
  async save(value: Album) {
    this.records.set(value.id, value);
  }
  async remove(id: string) {
    this.records.delete(id);
  }
}

class MemoryAssets implements AssetBackupStore {
  readonly records = new Map<string, { asset: PersonalAsset; file: Blob }>();
  async stored(id: string) {
    return this.records.get(id) ?? null;
  }
  async restore(asset: PersonalAsset, file: Blob) {
    if (this.records.has(asset.id)) return false;
    this.records.set(asset.id, { asset, file });
    return true;
  }
}

const clock = { now: () => T0 };

/** A machine holding the album's photos with random previews; `withoutPreview` lacks the large preview. */
function machine(source: Album, seed = 1, withoutPreview: readonly string[] = []) {
  const next = random(seed);
  const photos = new MemoryPhotos();
  for (const ref of source.photos) {
    const large = withoutPreview.includes(ref.id) ? null : new Blob([bytes(next, 90)], { type: "image/jpeg" });
    photos.records.set(ref.id, {
      photo: { ...ref, bytes: 4000, type: "image/jpeg" },
      previews: { 512: new Blob([bytes(next, 40)], { type: "image/jpeg" }), 1600: large as Blob },
    });
  }
  const assets = new MemoryAssets();
  assets.records.set(ASSET_ID, {
    asset: {
      id: ASSET_ID,
      name: "logo.png",
      kind: "raster",
      width: 8,
      height: 8,
      mime: "image/png",
      bytes: 3,
      createdAt: T0,
    },
    file: new Blob(["png"], { type: "image/png" }),
  } as { asset: PersonalAsset; file: Blob });
  return { photos, assets, albums: new MemoryAlbums() };
}

async function backUp(source: Album, from = machine(source)) {
  let saved: { name: string; data: Blob; type: string } | null = null;
  const leftOut: string[][] = [];
  const name = await backupAlbum(
    source,
    {
      files: new BlobBackupFiles(),
      photos: from.photos,
      assets: from.assets,
      saver: { save: async (file, data, type) => void (saved = { name: file, data: data as Blob, type }) },
    },
    clock,
    undefined,
    (names) => leftOut.push(names),
  );
  if (!saved) throw new Error("nothing saved");
  return { name, file: (saved as { data: Blob }).data, saved: saved as { type: string }, leftOut, from };
}

function restore(file: Blob, to = machine(album(0))) {
  let n = 0;
  return restoreAlbumBackup(file, {
    files: new BlobBackupFiles(),
    photos: to.photos,
    assets: to.assets,
    albums: to.albums,
    ownerId: "user-9",
    id: () => `fedcba987654321${n++}`,
    clock: { now: () => T0 + 1000 },
    renamedName: (name) => `${name} (khôi phục)`,
  });
}

const emptyMachine = () => {
  const target = machine(album(0));
  target.assets.records.clear();
  return target;
};

async function codeOf(work: Promise<unknown>): Promise<string> {
  try {
    await work;
    return "ok";
  } catch (error) {
    return error instanceof AppError ? error.code : `not an AppError: ${String(error)}`;
  }
}

const blobSource = (file: Blob) => ({
  size: file.size,
  read: async (at: number, length: number) => new Uint8Array(await file.slice(at, at + length).arrayBuffer()),
});

async function entryOffset(file: Blob, name: string): Promise<number> {
  const source = blobSource(file);
  const entry = (await readZipDirectory(source)).find((item) => item.name === name);
  if (!entry) throw new Error(`no ${name}`);
  return zipEntryDataOffset(source, entry);
}

async function withByte(file: Blob, at: number, change: (byte: number) => number): Promise<Blob> {
  const copy = new Uint8Array(await file.arrayBuffer());
  copy[at] = change(copy[at] ?? 0);
  return new Blob([copy]);
}

function zipOf(entries: Record<string, string>): Blob {
  const writer = new ZipWriter(new Date(T0));
  const parts: BlobPart[] = [];
  for (const [name, text] of Object.entries(entries)) {
    const data = new TextEncoder().encode(text);
    parts.push(writer.addFile(name, data.length, crc(data)) as Uint8Array<ArrayBuffer>, data);
  }
  parts.push(writer.finish() as Uint8Array<ArrayBuffer>);
  return new Blob(parts);
}

function crc(data: Uint8Array): number {
  let value = ~0;
  for (const byte of data) {
    value ^= byte;
    for (let k = 0; k < 8; k++) value = (value >>> 1) ^ (0xedb88320 & -(value & 1));
  }
  return ~value >>> 0;
}

describe("album backup files", () => {
  it("round-trips an album without personal images as version 1, previews byte for byte", async () => {
    const source = album(3);
    const { name, file, saved, from } = await backUp(source);
    expect(name).toBe(`Dam-cuoi-Ha-Nam_2026-03-07.quilmora`);
    expect(saved.type).toBe(BACKUP_MIME);
    const archive = await new BlobBackupFiles().open(file);
    const manifest = JSON.parse(await archive.text("album.json")) as Record<string, unknown>;
    expect(manifest).toMatchObject({ type: "quilmora-sao-luu", version: 1, createdAt: T0 });
    expect(manifest).not.toHaveProperty("assets");
    expect(await archive.text("mimetype")).toBe(BACKUP_MIME);

    const target = emptyMachine();
    const result = await restore(file, target);
    expect(result).toMatchObject({ photosAdded: 3, renamed: false, assetsAdded: 0 });
    expect(result.album).toEqual({ ...source, ownerId: "user-9", updatedAt: T0 + 1000 });
    expect(target.albums.records.get(source.id)).toEqual(result.album);
    for (const [id, { previews }] of from.photos.records) {
      for (const level of [512, 1600] as const) {
        const restored = target.photos.records.get(id)!.previews[level];
        expect(new Uint8Array(await restored.arrayBuffer())).toEqual(
          new Uint8Array(await previews[level].arrayBuffer()),
        );
        expect(restored.type).toBe("image/jpeg");
      }
    }
  });

  it("keeps the checksums a restore read, and writes kept ones unread unless their length no longer fits", async () => {
    const source = album(3);
    const target = emptyMachine();
    await restore((await backUp(source)).file, target);
    const crcOf = async (blob: Blob) => crc32(new Uint8Array(await blob.arrayBuffer()));
    for (const { previews, checksums } of target.photos.records.values()) {
      for (const level of [512, 1600] as const) {
        expect(checksums?.[level]).toEqual({ crc: await crcOf(previews[level]), bytes: previews[level].size });
      }
    }

    // A kept checksum is taken as it is; one over another length is not, and the preview is read for its own.
    const p0 = target.photos.records.get("p_0")!;
    const p1 = target.photos.records.get("p_1")!;
    target.photos.records.set("p_0", {
      ...p0,
      checksums: { ...p0.checksums!, 512: { crc: 1234, bytes: p0.previews[512].size } },
    });
    target.photos.records.set("p_1", { ...p1, checksums: { ...p1.checksums!, 512: { crc: 1234, bytes: 1 } } });
    const { file } = await backUp(source, target);
    const crcs = new Map((await readZipDirectory(blobSource(file))).map((entry) => [entry.name, entry.crc]));
    expect(crcs.get("anh/p_0-512.jpg")).toBe(1234);
    expect(crcs.get("anh/p_1-512.jpg")).toBe(await crcOf(p1.previews[512]));
    expect(crcs.get("anh/p_2-1600.jpg")).toBe(await crcOf(target.photos.records.get("p_2")!.previews[1600]));
  });

  it("carries personal images as version 2 and restores them", async () => {
    const { file } = await backUp(album(1, true));
    const archive = await new BlobBackupFiles().open(file);
    expect(JSON.parse(await archive.text("album.json"))).toMatchObject({ version: 2, assets: [{ id: ASSET_ID }] });
    expect(archive.has(`rieng/${ASSET_ID}.png`)).toBe(true);
    const target = emptyMachine();
    expect(await restore(file, target)).toMatchObject({ photosAdded: 1, assetsAdded: 1 });
    expect(await target.assets.records.get(ASSET_ID)?.file.text()).toBe("png");
  });

  it("names the photos it had to leave out and still restores the rest", async () => {
    const source = album(3);
    const { file, leftOut } = await backUp(source, machine(source, 1, ["p_1"]));
    expect(leftOut).toEqual([["IMG_p_1.jpg"]]);
    const result = await restore(file, emptyMachine());
    expect(result.photosAdded).toBe(2);
    expect(result.album.photos).toHaveLength(3);
  });

  it("restored twice gives a second album under a new id and adds no photos", async () => {
    const { file } = await backUp(album(2));
    const target = emptyMachine();
    await restore(file, target);
    const again = await restore(file, target);
    expect(again).toMatchObject({ photosAdded: 0, renamed: true });
    expect(again.album.name).toBe("Đám cưới Hà & Nam (khôi phục)");
    expect(again.album.id).not.toBe("a1b2c3d4e5f60718");
    expect(target.albums.records.size).toBe(2);
  });

  it("never takes the id of an album that belongs to another account", async () => {
    const source = album(1);
    const { file } = await backUp(source);
    const target = emptyMachine();
    await target.albums.save({ ...source, ownerId: "someone-else", name: "Của người khác" });
    const result = await restore(file, target);
    expect(result.renamed).toBe(true);
    expect(target.albums.records.get(source.id)?.name).toBe("Của người khác");
  });

  it("refuses a backup of a newer version before writing anything", async () => {
    const manifest = { type: "quilmora-sao-luu", version: 3, source: "x", createdAt: T0, album: {}, photos: [] };
    const file = zipOf({ mimetype: BACKUP_MIME, "album.json": JSON.stringify(manifest) });
    const target = emptyMachine();
    await expect(restore(file, target)).rejects.toMatchObject({ code: "QMR-106", detail: "bản sao lưu phiên bản 3" });
    expect(target.albums.records.size + target.photos.records.size).toBe(0);
  });

  it("refuses an album of a newer data version as QMR-106 and a broken album as damaged", async () => {
    const manifest = (albumValue: unknown) =>
      JSON.stringify({
        type: "quilmora-sao-luu",
        version: 1,
        source: "x",
        createdAt: T0,
        album: albumValue,
        photos: [],
      });
    const newer = zipOf({ mimetype: BACKUP_MIME, "album.json": manifest({ ...album(0), schemaVersion: 99 }) });
    await expect(restore(newer)).rejects.toMatchObject({ code: "QMR-106", detail: "dữ liệu album phiên bản 99" });
    const broken = zipOf({ mimetype: BACKUP_MIME, "album.json": manifest({ ...album(0), spreads: 5 }) });
    await expect(restore(broken)).rejects.toMatchObject({
      code: "QMR-105",
      detail: expect.stringMatching(/^album: spreads/),
    });
  });

  it.each([
    ["another ZIP", zipOf({ "readme.txt": "hi" }), "thiếu mimetype hoặc album.json"],
    ["a wrong mimetype", zipOf({ mimetype: "application/zip", "album.json": "{}" }), 'mimetype "application/zip"'],
    ["a manifest that is not JSON", zipOf({ mimetype: BACKUP_MIME, "album.json": "{" }), "album.json không phải JSON"],
    ["not a ZIP at all", new Blob(["just text, no directory at the end"]), "không đọc được gói: không phải gói ZIP"],
  ])("refuses %s as damaged", async (_case, file, detail) => {
    await expect(restore(file)).rejects.toMatchObject({ code: "QMR-105", detail });
  });

  it("refuses a compressed entry and a cut file as damaged", async () => {
    const { file } = await backUp(album(2));
    const bytesOf = new Uint8Array(await file.arrayBuffer());
    // Mark album.json's directory record as deflated.
    const view = new DataView(bytesOf.buffer);
    for (let at = bytesOf.length - 22; at >= 0; at--) {
      if (view.getUint32(at, true) !== 0x02014b50) continue;
      const name = new TextDecoder().decode(bytesOf.subarray(at + 46, at + 46 + view.getUint16(at + 28, true)));
      if (name === "album.json") view.setUint16(at + 10, 8, true);
    }
    expect(await codeOf(restore(new Blob([bytesOf])))).toBe("QMR-105");
    expect(await codeOf(restore(file.slice(0, file.size - 30)))).toBe("QMR-105");
  });

  it("stops at a flipped byte in the fifth photo: no album, four photos kept, and the next restore completes", async () => {
    const { file } = await backUp(album(6));
    const at = await entryOffset(file, "anh/p_4-1600.jpg");
    const target = emptyMachine();
    const failure = restore(await withByte(file, at + 7, (byte) => byte ^ 0x10), target);
    await expect(failure).rejects.toMatchObject({ code: "QMR-105" });
    await expect(failure).rejects.toThrow(/IMG_p_4\.jpg: anh\/p_4-1600\.jpg bị hỏng \(sai CRC\)/);
    expect(target.albums.records.size).toBe(0);
    expect([...target.photos.records.keys()]).toEqual(["p_0", "p_1", "p_2", "p_3"]);
    expect(await restore(file, target)).toMatchObject({ photosAdded: 2 });
  });

  it("writes photos a batch to a commit: a failed commit keeps the batches before it, no album, and the next restore completes", async () => {
    const source = album(40);
    const { file } = await backUp(source);
    const target = emptyMachine();
    const batches: string[][] = [];
    const write = target.photos.restoreAll.bind(target.photos);
    target.photos.restoreAll = async (items) => {
      batches.push(items.map(({ photo }) => photo.id));
      if (items.some(({ photo }) => photo.id === "p_30")) throw new DOMException("disk full", "QuotaExceededError");
      return write(items);
    };
    const failure = restore(file, target);
    await expect(failure).rejects.toMatchObject({ code: "QMR-204" });
    await expect(failure).rejects.toThrow(/disk full/);
    expect(target.albums.records.size).toBe(0);
    // In file order, several photos to a commit, and nothing written after the failed one.
    expect(batches.flat()).toEqual(source.photos.map(({ id }) => id).slice(0, batches.flat().length));
    expect(batches.length).toBeGreaterThan(1);
    expect(batches.length).toBeLessThan(30);
    expect(batches.at(-1)).toContain("p_30");
    expect([...target.photos.records.keys()]).toEqual(batches.slice(0, -1).flat());

    target.photos.restoreAll = write;
    const again = await restore(file, target);
    expect(again.photosAdded).toBe(40 - batches.slice(0, -1).flat().length);
    expect(target.photos.records.size).toBe(40);
  });

  it("gives the whole album or QMR-105/106 for any flipped or cut backup, never half an album", async () => {
    const source = album(3, true);
    const { file } = await backUp(source);
    const whole = new Uint8Array(await file.arrayBuffer());
    const next = random(20260307);
    const outcomes = new Set<string>();
    for (let round = 0; round < 300; round++) {
      const damagedFile =
        round % 3 === 0
          ? file.slice(0, Math.floor(next() * whole.length))
          : await withByte(file, Math.floor(next() * whole.length), (byte) => byte ^ (1 << Math.floor(next() * 8)));
      const target = emptyMachine();
      const code = await codeOf(restore(damagedFile, target));
      outcomes.add(code);
      if (code === "ok") {
        const restored = [...target.albums.records.values()];
        expect(restored.map(({ ownerId: _o, updatedAt: _u, ...rest }) => rest)).toEqual([
          (({ ownerId: _o, updatedAt: _u, ...rest }) => rest)(source),
        ]);
        expect(target.photos.records.size).toBe(3);
        expect(target.assets.records.size).toBe(1);
      } else {
        expect(code).toMatch(/^QMR-10[56]$/);
        expect(target.albums.records.size).toBe(0);
      }
    }
    expect(outcomes.has("QMR-105")).toBe(true);
  });
});
