// One album in one ".quilmora" file: a stored ZIP with "mimetype", the manifest "album.json", both previews of every
// photo and the personal images it uses. Originals stay out: they are heavy and already in the user's folders.
import {
  PHOTO_COLORS,
  SCHEMA_VERSION,
  SITE_ORIGIN,
  cloneAlbum,
  nameSlug,
  stripPhotos,
  type Album,
  type Spread,
} from "@quilmora/domain";
import { z } from "zod";
import { describeIssue, loadAlbum } from "../albums/load-album";
import { renameLegacyFonts } from "../albums/rename-legacy-fonts";
import { uniquePhotos } from "../albums/unique-photos";
import { AppError } from "../errors/app-error";
import { toAppError } from "../errors/to-app-error";
import { personalAssetSchema } from "../personal-assets/personal-asset-schema";
import type { AlbumRepository } from "../ports/album-repository";
import type { Clock } from "../ports/clock";
import type { FileData } from "../ports/file-data";
import type { IdGenerator } from "../ports/id-generator";
import {
  LEVELS,
  PHOTO_TYPES,
  type PreviewChecksum,
  type PreviewLevel,
  type RestoredPhoto,
  type StoredPhoto,
  type StoredPhotoFiles,
} from "../ports/photo-store";
import { albumSchema } from "../schemas/album-schema";
import { checkSchema, issuePath } from "../schemas/check-schema";
import {
  backupAssetEntries,
  collectBackupAssets,
  missingBackupAsset,
  reasonOf,
  restoreBackupAssets,
} from "./backup-assets";
import type {
  ArchiveReader,
  BackupDeps,
  BackupProgress,
  PhotoBackupStore,
  RestoreDeps,
  RestoreResult,
} from "./backup-ports";

export const BACKUP_TYPE = "quilmora-sao-luu";
/** The newest version written and read; version 2 added personal images. */
export const BACKUP_VERSION = 2;
export const BACKUP_MIME = "application/x-quilmora";
export const BACKUP_EXT = ".quilmora";
export const PREVIEW_LEVELS = LEVELS;

const MANIFEST = "album.json";
const MIMETYPE = "mimetype";
const FILE_NAME_MAX = 60;
const ALBUM_NAME_MAX = 120;

export const previewEntryName = (photoId: string, level: PreviewLevel): string => `anh/${photoId}-${level}.jpg`;

const storedPhotoSchema = z.object({
  // It names entries and keys the photo store.
  id: z.string().regex(/^[A-Za-z0-9_-]{1,64}$/),
  width: z.int().positive(),
  height: z.int().positive(),
  takenAt: z.number().finite(),
  name: z.string().max(260),
  color: z.enum(PHOTO_COLORS).optional(),
  bytes: z.int().min(0),
  type: z.enum(PHOTO_TYPES),
});

const manifestSchema = z.object({
  type: z.literal(BACKUP_TYPE),
  version: z.int().min(1).max(BACKUP_VERSION),
  source: z.string().max(200),
  createdAt: z.number().finite(),
  album: z.unknown(),
  photos: z.array(storedPhotoSchema).max(5000),
  assets: z
    .array(personalAssetSchema.omit({ hidden: true }))
    .max(500)
    .optional(),
});

type Manifest = z.output<typeof manifestSchema>;

export type BackupProgressCallback = (progress: BackupProgress) => void;

const twoDigits = (n: number) => String(n).padStart(2, "0");

/** The album name without accents, then the local date: "Dam-cuoi-Ha-Nam_2026-03-07.quilmora". */
export function backupFileName(album: Pick<Album, "name">, time: number): string {
  const date = new Date(time);
  const day = `${date.getFullYear()}-${twoDigits(date.getMonth() + 1)}-${twoDigits(date.getDate())}`;
  return `${nameSlug(album.name, FILE_NAME_MAX)}_${day}${BACKUP_EXT}`;
}

function spreadPhotoIds(spreads: readonly Spread[], into: Set<string>): void {
  for (const spread of spreads) {
    for (const pane of spread.panes) {
      for (const element of pane.elements) {
        if (element.type === "photo" && element.photoId) into.add(element.photoId);
        else if (element.type === "text" && element.maskPhotoId) into.add(element.maskPhotoId);
      }
    }
  }
}

/** The album's photo list, then every photo its spreads and cover show, once each. */
export function backupPhotoIds(album: Album): string[] {
  const ids = new Set(album.photos.map((photo) => photo.id));
  spreadPhotoIds(album.cover ? [...album.spreads, album.cover.spread] : album.spreads, ids);
  return [...ids];
}

interface BackupPreview {
  readonly data: FileData;
  readonly crc?: number;
}

/** A kept checksum counts only for bytes of the length it was taken over; otherwise the preview is read for it. */
const withChecksum = (data: FileData, sum: PreviewChecksum | undefined): BackupPreview =>
  sum && sum.bytes === data.size ? { data, crc: sum.crc } : { data };

/** Photo lookups in flight at once: each is a round trip to the store, so a few overlap its waits. */
const BACKUP_LOOKUPS = 8;

/** `each` over the items with at most `limit` running at once; the results keep the items' order. */
async function inOrder<T, R>(items: readonly T[], limit: number, each: (item: T) => Promise<R>): Promise<R[]> {
  const results: R[] = [];
  let next = 0;
  const run = async () => {
    while (next < items.length) {
      const index = next++;
      results[index] = await each(items[index]!);
    }
  };
  await Promise.all(Array.from({ length: Math.min(limit, items.length) }, run));
  return results;
}

/** Each photo's record, previews and kept checksums: in one pass when the store can, else a few at a time. */
function lookUpPhotos(store: PhotoBackupStore, ids: readonly string[]): Promise<(StoredPhotoFiles | null)[]> {
  if (store.files) return store.files(ids);
  return inOrder(ids, BACKUP_LOOKUPS, async (id) => {
    const photo = await store.stored(id);
    if (!photo) return null;
    const small = await store.preview(id, 512);
    const large = small && (await store.preview(id, 1600));
    const checksums = large ? ((await store.checksums?.(id)) ?? null) : null;
    return { photo, previews: { 512: small, 1600: large }, checksums };
  });
}

/**
 * Writes and saves the backup; gives the file name. Photos whose previews this machine lacks are left out (the
 * album keeps their slots) and passed by name to `onLeftOut` before saving, so the user learns which ones.
 */
export function backupAlbum(
  album: Album,
  deps: BackupDeps,
  clock: Clock,
  onProgress?: BackupProgressCallback,
  onLeftOut?: (names: string[]) => void,
): Promise<string> {
  return writeBackup(
    album,
    deps,
    clock,
    (name, data) => deps.saver.save(name, data, BACKUP_MIME),
    onProgress,
    onLeftOut,
  );
}

/** `backupAlbum` with the saving left to the caller. */
export async function writeBackup(
  album: Album,
  deps: Omit<BackupDeps, "saver">,
  clock: Clock,
  save: (name: string, data: FileData) => Promise<void>,
  onProgress?: BackupProgressCallback,
  onLeftOut?: (names: string[]) => void,
): Promise<string> {
  const bundle = deps.files.bundle();
  try {
    await bundle.add(MIMETYPE, deps.files.textData(BACKUP_MIME, "text/plain"));
    const photos: { record: StoredPhoto; previews: readonly BackupPreview[] }[] = [];
    const leftOut: string[] = [];
    const ids = backupPhotoIds(album);
    const found = await lookUpPhotos(deps.photos, ids);
    for (const [index, files] of found.entries()) {
      const id = ids[index]!;
      const record = files?.photo;
      const small = files?.previews[512];
      const large = files?.previews[1600];
      const sums = files?.checksums;
      if (record && small && large) {
        photos.push({ record, previews: [withChecksum(small, sums?.[512]), withChecksum(large, sums?.[1600])] });
      } else {
        leftOut.push(album.photos.find((photo) => photo.id === id)?.name ?? record?.name ?? id);
      }
    }
    const createdAt = clock.now();
    const assets = backupAssetEntries(await collectBackupAssets(album, deps.assets));
    const manifest = {
      type: BACKUP_TYPE,
      version: assets.records.length > 0 ? 2 : 1,
      source: SITE_ORIGIN,
      createdAt,
      album,
      photos: photos.map((photo) => photo.record),
      ...(assets.records.length > 0 ? { assets: assets.records } : {}),
    };
    await bundle.add(MANIFEST, deps.files.textData(JSON.stringify(manifest), "application/json"));
    for (const [index, photo] of photos.entries()) {
      onProgress?.({ done: index, total: photos.length });
      for (const [k, level] of LEVELS.entries()) {
        const preview = photo.previews[k]!;
        await bundle.add(previewEntryName(photo.record.id, level), preview.data, preview.crc);
      }
    }
    for (const entry of assets.entries) await bundle.add(entry.name, entry.data);
    const data = await bundle.finish();
    if (leftOut.length > 0) onLeftOut?.(leftOut);
    const name = backupFileName(album, createdAt);
    await save(name, data);
    onProgress?.({ done: photos.length, total: photos.length });
    return name;
  } catch (error) {
    await bundle.abort?.().catch(() => undefined);
    throw error;
  }
}

/** Photos written in one commit at most: enough to share its cost, few enough that memory stays flat. */
const RESTORE_BATCH_PHOTOS = 16;
const RESTORE_BATCH_BYTES = 16 * 1024 * 1024;

const damaged = (detail: string, cause?: unknown) => new AppError("QMR-105", detail, { cause });

function readManifest(text: string): Manifest {
  let raw: unknown;
  try {
    raw = JSON.parse(text);
  } catch (error) {
    throw damaged("album.json không phải JSON", error);
  }
  const head = raw as { type?: unknown; version?: unknown } | null;
  if (
    typeof head !== "object" ||
    head === null ||
    head.type !== BACKUP_TYPE ||
    typeof head.version !== "number" ||
    !Number.isInteger(head.version) ||
    head.version < 1
  ) {
    throw damaged("album.json không phải bản kê Quilmora");
  }
  if (head.version > BACKUP_VERSION) throw new AppError("QMR-106", `bản sao lưu phiên bản ${head.version}`);
  const checked = checkSchema(manifestSchema, raw);
  if (!checked.ok) throw damaged(`album.json: ${checked.issues[0] ? issuePath(checked.issues[0]) : ""}`);
  return checked.value;
}

function readAlbum(raw: unknown): Album {
  const checked = checkSchema(albumSchema, raw);
  if (checked.ok) return uniquePhotos(renameLegacyFonts(checked.value));
  const version = (raw as { schemaVersion?: unknown } | null)?.schemaVersion;
  if (typeof version === "number" && version > SCHEMA_VERSION) {
    throw new AppError("QMR-106", `dữ liệu album phiên bản ${version}`);
  }
  throw damaged(`album: ${describeIssue(checked.issues[0])}`);
}

/** The directory's checksums of a photo's previews, which their reads were checked against. */
function checksumsOf(
  archive: ArchiveReader,
  photoId: string,
  small: FileData,
  large: FileData,
): Pick<RestoredPhoto, "checksums"> {
  const crc512 = archive.crc(previewEntryName(photoId, 512));
  const crc1600 = archive.crc(previewEntryName(photoId, 1600));
  if (crc512 === undefined || crc1600 === undefined) return {};
  return { checksums: { 512: { crc: crc512, bytes: small.size }, 1600: { crc: crc1600, bytes: large.size } } };
}

const cutName = (name: string): string => {
  const cut = name.slice(0, ALBUM_NAME_MAX);
  return /[\uD800-\uDBFF]$/.test(cut) ? cut.slice(0, -1) : cut;
};

/**
 * Restores a backup as a new album of the current owner; never replaces an album. The package, the manifest, the
 * album and the presence of every entry are checked before anything is written; each preview is CRC-checked as it
 * is read. A failure midway creates no album: the photos before a damaged one are written, those of batches
 * committed before a failed write stay, shared by id for the next try.
 */
/** The package opened and its manifest and album checked; nothing is written. */
async function openBackup(
  data: FileData,
  files: BackupDeps["files"],
): Promise<{ archive: ArchiveReader; manifest: Manifest; album: Album }> {
  let archive;
  try {
    archive = await files.open(data);
  } catch (error) {
    throw damaged(`không đọc được gói: ${reasonOf(error)}`, error);
  }
  if (!archive.has(MIMETYPE) || !archive.has(MANIFEST)) throw damaged("thiếu mimetype hoặc album.json");
  let mime: string;
  let manifestText: string;
  try {
    mime = await archive.text(MIMETYPE);
    manifestText = await archive.text(MANIFEST);
  } catch (error) {
    throw damaged(`đọc album.json: ${reasonOf(error)}`, error);
  }
  if (mime.trim() !== BACKUP_MIME) throw damaged(`mimetype "${mime.slice(0, 60)}"`);
  const manifest = readManifest(manifestText);
  return { archive, manifest, album: readAlbum(manifest.album) };
}

/** The album a backup holds, checked as a restore checks it; nothing is written. */
export async function readBackupAlbum(data: FileData, files: BackupDeps["files"]): Promise<Album> {
  return (await openBackup(data, files)).album;
}

export async function restoreAlbumBackup(
  data: FileData,
  deps: RestoreDeps,
  onProgress?: BackupProgressCallback,
): Promise<RestoreResult> {
  const { archive, manifest, album } = await openBackup(data, deps.files);
  const assets = manifest.assets ?? [];

  for (const photo of manifest.photos) {
    if (!LEVELS.every((level) => archive.has(previewEntryName(photo.id, level)))) {
      throw damaged(`thiếu ảnh xem trước ${photo.id}`);
    }
  }
  const lacking = missingBackupAsset(assets, (name) => archive.has(name));
  if (lacking) throw damaged(`thiếu file ảnh của tôi ${lacking.id}`);

  const total = manifest.photos.length;
  let photosAdded = 0;
  // The next photo's previews are read and checked while this one is gathered; a damaged one still fails only
  // when its turn comes, after every photo before it was written.
  const readPreviews = (photo: StoredPhoto): Promise<[FileData, FileData]> => {
    const read = Promise.all([
      archive.data(previewEntryName(photo.id, 512)),
      archive.data(previewEntryName(photo.id, 1600)),
    ]);
    read.catch(() => undefined);
    return read;
  };
  // Photos are written a batch to a commit, each commit's fixed cost shared; one batch is written while the next
  // is read.
  let batch: RestoredPhoto[] = [];
  let batchBytes = 0;
  let writing: Promise<void> = Promise.resolve();
  const write = async (items: readonly RestoredPhoto[]) => {
    let written: readonly boolean[];
    try {
      written = await deps.photos.restoreAll(items);
    } catch (error) {
      throw toAppError(error, "QMR-204", items[0]!.photo.name);
    }
    photosAdded += written.filter(Boolean).length;
  };
  const flush = async () => {
    const items = batch;
    batch = [];
    batchBytes = 0;
    await writing;
    if (items.length === 0) return;
    writing = write(items);
    writing.catch(() => undefined);
  };
  let ahead = manifest.photos[0] && readPreviews(manifest.photos[0]);
  for (const [index, photo] of manifest.photos.entries()) {
    onProgress?.({ done: index, total });
    const current = ahead!;
    const next = manifest.photos[index + 1];
    ahead = next && readPreviews(next);
    let small: FileData;
    let large: FileData;
    try {
      [small, large] = await current;
    } catch (error) {
      await flush();
      await writing;
      throw damaged(`ảnh ${photo.name}: ${reasonOf(error)}`, error);
    }
    batch.push({ photo, previews: { 512: small, 1600: large }, ...checksumsOf(archive, photo.id, small, large) });
    batchBytes += small.size + large.size;
    if (batch.length >= RESTORE_BATCH_PHOTOS || batchBytes >= RESTORE_BATCH_BYTES) await flush();
  }
  await flush();
  await writing;
  const assetsAdded = await restoreBackupAssets(assets, (name) => archive.data(name), deps.assets);

  // Any owner's album counts: a restore must never overwrite a record, whoever it belongs to.
  const taken = (await deps.albums.get(album.id)) != null;
  const restored: Album = {
    ...album,
    id: taken ? deps.id() : album.id,
    name: taken && deps.renamedName ? cutName(deps.renamedName(album.name)) : album.name,
    ownerId: deps.ownerId,
    updatedAt: deps.clock.now(),
  };
  try {
    await deps.albums.save(restored);
  } catch (error) {
    throw toAppError(error, "QMR-301", restored.name);
  }
  onProgress?.({ done: total, total });
  return { album: restored, photosAdded, renamed: taken, assetsAdded };
}

export interface CopyDeps {
  readonly id: IdGenerator;
  readonly clock: Clock;
}

async function copyAlbum(
  repo: AlbumRepository,
  albumId: string,
  ownerId: string,
  name: string,
  deps: CopyDeps,
  change: (album: Album) => Album,
): Promise<Album> {
  const album = await loadAlbum(repo, albumId, ownerId);
  if (!album) throw new AppError("QMR-101", albumId);
  const copy = change(cloneAlbum(album, deps.id, deps.clock.now(), cutName(name)));
  await repo.save(copy);
  return copy;
}

/** A copy with new ids throughout; photos are shared by id. */
export function duplicateAlbum(
  repo: AlbumRepository,
  albumId: string,
  ownerId: string,
  name: string,
  deps: CopyDeps,
): Promise<Album> {
  return copyAlbum(repo, albumId, ownerId, name, deps, (album) => album);
}

/** The design without its photos, ready for a new set. */
export function albumAsTemplate(
  repo: AlbumRepository,
  albumId: string,
  ownerId: string,
  name: string,
  deps: CopyDeps,
): Promise<Album> {
  return copyAlbum(repo, albumId, ownerId, name, deps, stripPhotos);
}
