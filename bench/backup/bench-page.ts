// The page side of the backup benchmark: stored photos made in the page, an album's backup written through the
// shell's folder route, and its restore into an empty profile, each timed in the page.
import {
  AppError,
  backupAlbum,
  restoreAlbumBackup,
  type AutoBackupDeps,
  type BackupDeps,
  type PreviewChecksum,
  type StoredPhoto,
} from "@quilmora/application";
import { crc32 } from "@quilmora/codecs";
import type { Album, PhotoRef } from "@quilmora/domain";
import { IdbAlbumRepository } from "../../apps/web/src/infrastructure/albums/album-repo";
import { createDataSafety } from "../../apps/web/src/infrastructure/data-safety/create-data-safety";
import { AUTO_BACKUP_FOLDER, DesktopFolderTarget } from "../../apps/web/src/infrastructure/desktop/folder-target";
import { IdbPhotoStore, type PhotoProcessor } from "../../apps/web/src/infrastructure/photos/photo-store";

const OWNER = "bench";
/** The photos are never imported here: only restored records and previews are written. */
const NO_PROCESSOR = {} as PhotoProcessor;

function deps(): AutoBackupDeps {
  const store = new IdbPhotoStore(
    () => OWNER,
    async () => null,
    { processor: NO_PROCESSOR, storage: undefined },
  );
  const { backup } = createDataSafety(store, { link: async () => undefined }, { forget: () => undefined });
  const { saver: _saver, ...rest }: BackupDeps = backup;
  return rest;
}

/** A preview as a photograph's would compress: soft colour fields with some grain, told apart by its index. */
async function preview(index: number, width: number, height: number): Promise<Blob> {
  const canvas = new OffscreenCanvas(width, height);
  const context = canvas.getContext("2d")!;
  const gradient = context.createLinearGradient(0, 0, width, height);
  gradient.addColorStop(0, `hsl(${(index * 37) % 360} 60% 45%)`);
  gradient.addColorStop(1, `hsl(${(index * 37 + 140) % 360} 50% 70%)`);
  context.fillStyle = gradient;
  context.fillRect(0, 0, width, height);
  const image = context.getImageData(0, 0, width, height);
  let state = index + 1;
  for (let at = 0; at < image.data.length; at += 4) {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    const grain = (state >>> 27) - 16;
    for (let channel = 0; channel < 3; channel++) image.data[at + channel] = image.data[at + channel]! + grain;
  }
  context.putImageData(image, 0, 0);
  return canvas.convertToBlob({ type: "image/jpeg", quality: 0.85 });
}

async function checksumOf(blob: Blob): Promise<PreviewChecksum> {
  return { crc: crc32(new Uint8Array(await blob.arrayBuffer())), bytes: blob.size };
}

/** Stores `count` photos with both previews and gives the album that holds them. */
export async function seed(count: number, oldRecords = false): Promise<Album> {
  const store = new IdbPhotoStore(
    () => OWNER,
    async () => null,
    { processor: NO_PROCESSOR, storage: undefined },
  );
  const photos: PhotoRef[] = [];
  for (let index = 0; index < count; index++) {
    const id = `p_${index.toString(16).padStart(24, "0")}`;
    const stored: StoredPhoto = {
      id,
      width: 6000,
      height: 4000,
      takenAt: 1_700_000_000_000 + index * 1000,
      name: `IMG_${String(index + 1).padStart(4, "0")}.jpg`,
      bytes: 9_000_000 + index,
      type: "image/jpeg",
    };
    const previews = { 512: await preview(index, 512, 341), 1600: await preview(index, 1600, 1067) };
    // Stored as an import or a restore stores them, with their checksums; BENCH_BACKUP_OLD_RECORDS leaves them
    // out, as records stored before checksums were kept have none.
    const checksums = oldRecords
      ? undefined
      : { 512: await checksumOf(previews[512]), 1600: await checksumOf(previews[1600]) };
    await store.restoreAll([{ photo: stored, previews, ...(checksums ? { checksums } : {}) }]);
    photos.push({ id, width: 6000, height: 4000, takenAt: stored.takenAt, name: stored.name });
  }
  return {
    schemaVersion: 1,
    id: "bench-album-0001",
    ownerId: OWNER,
    name: "Album đo sao lưu",
    spec: { pageWidthMm: 300, pageHeightMm: 300, binding: "flat", bleedMm: 3, safeMm: 6 },
    photos,
    spreads: [],
    createdAt: 1,
    updatedAt: 2,
  } as unknown as Album;
}

export interface Timed {
  readonly seconds: number;
  readonly name: string;
}

/** The album's backup written into the album's folder of the backup folder the shell knows by `folderId`. */
export async function backup(album: Album, folderId: string, dir: string): Promise<Timed> {
  localStorage.setItem(AUTO_BACKUP_FOLDER.storageKey, folderId);
  const target = new DesktopFolderTarget(AUTO_BACKUP_FOLDER);
  const start = performance.now();
  const name = await backupAlbum(
    album,
    { ...deps(), saver: { save: (file, data) => target.write(dir, file, data as Blob) } },
    { now: () => Date.now() },
  );
  return { seconds: (performance.now() - start) / 1000, name };
}

/** The picked backup file opened as an album in this (empty) profile. */
export async function restore(): Promise<Timed> {
  const file = document.querySelector<HTMLInputElement>("#bench-files")?.files?.[0];
  if (!file) throw new Error("no backup file picked");
  const start = performance.now();
  try {
    const result = await restoreAlbumBackup(file, {
      ...deps(),
      albums: new IdbAlbumRepository(),
      ownerId: OWNER,
      id: () => crypto.randomUUID().replaceAll("-", "").slice(0, 16),
      clock: { now: () => Date.now() },
    });
    if (result.photosAdded === 0) throw new Error("the restore wrote no photo");
    return { seconds: (performance.now() - start) / 1000, name: result.album.name };
  } catch (error) {
    throw new Error(error instanceof AppError ? `${error.code} ${error.detail}` : String(error), { cause: error });
  }
}
