// Adding, removing, undoing and cleaning up the user's own images, and the bridge that backups use.
import { usedAssetIds, type Album, type PersonalAssetInfo, type PersonalAssetLookup } from "@quilmora/domain";
import { loadAlbum } from "../albums/load-album";
import { AppError } from "../errors/app-error";
import { toAppError } from "../errors/to-app-error";
import type { AlbumRepository } from "../ports/album-repository";
import type { Clock } from "../ports/clock";
import type { FileData } from "../ports/file-data";
import type {
  AssetBackupStore,
  NamedFileData,
  PersonalAssetPreparer,
  PersonalAssetStore,
} from "../ports/personal-assets";
import type { PersonalAsset, PreparedAsset } from "./personal-asset-schema";

/** Lookup over every file on this machine, hidden ones included: they still show and print. */
export function personalAssetLookup(list: readonly PersonalAssetInfo[]): PersonalAssetLookup {
  const byId = new Map(list.map((asset) => [asset.id, asset]));
  return (id) => byId.get(id);
}

export interface AddAssetsResult {
  readonly added: number;
  readonly existing: number;
  readonly failed: AppError[];
  /** Names of the files reduced to their first frame. */
  readonly animated: string[];
}

export interface AddAssetsDeps {
  readonly store: PersonalAssetStore;
  readonly preparer: PersonalAssetPreparer;
  readonly clock: Clock;
}

/** One file after another; a failing file is reported and the next one goes on. */
export async function addPersonalAssets(
  files: readonly NamedFileData[],
  { store, preparer, clock }: AddAssetsDeps,
  onProgress?: (done: number, total: number) => void,
): Promise<AddAssetsResult> {
  const result = { added: 0, existing: 0, failed: [] as AppError[], animated: [] as string[] };
  for (const [index, file] of files.entries()) {
    onProgress?.(index, files.length);
    try {
      const prepared = await preparer.prepare(file, file.name, clock.now());
      const put = await store.put(prepared);
      if (put === "exists") result.existing += 1;
      else result.added += 1;
      if (prepared.notes?.includes("animation")) result.animated.push(file.name);
    } catch (error) {
      result.failed.push(toAppError(error, "QMR-209", file.name));
    }
  }
  onProgress?.(files.length, files.length);
  return result;
}

export interface AlbumRef {
  readonly id: string;
  readonly name: string;
}

interface AlbumScan {
  readonly using: AlbumRef[];
  /** Stored albums that could not be read: what they use is unknown. */
  readonly unreadable: AlbumRef[];
  /** Every file that the readable albums use. */
  readonly used: Set<string>;
}

async function scanAlbums(repository: AlbumRepository, ownerId: string, assetId?: string): Promise<AlbumScan> {
  const scan: AlbumScan = { using: [], unreadable: [], used: new Set() };
  for (const summary of await repository.list(ownerId)) {
    const ref = { id: summary.id, name: summary.name };
    let album: Album | null;
    try {
      album = await loadAlbum(repository, summary.id, ownerId);
    } catch {
      scan.unreadable.push(ref);
      continue;
    }
    if (!album) continue;
    const ids = usedAssetIds(album);
    for (const id of ids) scan.used.add(id);
    if (assetId !== undefined && ids.includes(assetId)) scan.using.push(ref);
  }
  return scan;
}

/** The owner's stored albums that use the file; an album that cannot be read is not listed. */
export async function albumsUsingAsset(
  repository: AlbumRepository,
  ownerId: string,
  assetId: string,
): Promise<AlbumRef[]> {
  return (await scanAlbums(repository, ownerId, assetId)).using;
}

export type RemoveAssetResult =
  | { readonly mode: "deleted"; readonly record: PreparedAsset | null }
  | { readonly mode: "hidden"; readonly usedIn: readonly AlbumRef[] };

export interface RemoveAssetDeps {
  readonly store: PersonalAssetStore;
  readonly albums: AlbumRepository;
  readonly ownerId: string;
}

/**
 * Hides a file that any album may still use, so those albums keep showing and printing it; deletes it only when
 * none does. Open albums count with their unsaved changes, and an album that cannot be read counts as a user.
 */
export async function removePersonalAsset(
  id: string,
  { store, albums, ownerId }: RemoveAssetDeps,
  openAlbums: readonly Album[] = [],
): Promise<RemoveAssetResult> {
  const scan = await scanAlbums(albums, ownerId, id);
  const usedIn = [...scan.using, ...scan.unreadable];
  for (const album of openAlbums) {
    if (!usedIn.some((ref) => ref.id === album.id) && usedAssetIds(album).includes(id)) {
      usedIn.push({ id: album.id, name: album.name });
    }
  }
  if (usedIn.length > 0) {
    await store.update(id, { hidden: true });
    return { mode: "hidden", usedIn };
  }
  return { mode: "deleted", record: await store.remove(id) };
}

/** A hidden file is shown again; a deleted one is put back, visible. */
export async function undoRemovePersonalAsset(
  store: PersonalAssetStore,
  id: string,
  result: RemoveAssetResult,
): Promise<void> {
  if (result.mode === "hidden") {
    await store.update(id, { hidden: false });
    return;
  }
  if (result.record) await store.put(result.record);
}

/**
 * Deletes the hidden files that no album uses any more, open albums included. When one album cannot be read,
 * nothing is deleted: it may use any of them.
 */
export async function cleanupHiddenAssets(
  store: PersonalAssetStore,
  albums: AlbumRepository,
  ownerId: string,
  openAlbums: readonly Album[] = [],
): Promise<number> {
  const hidden = (await store.list()).filter((asset) => asset.hidden === true);
  if (hidden.length === 0) return 0;
  const scan = await scanAlbums(albums, ownerId);
  if (scan.unreadable.length > 0) return 0;
  for (const album of openAlbums) for (const id of usedAssetIds(album)) scan.used.add(id);
  let deleted = 0;
  for (const asset of hidden) {
    if (scan.used.has(asset.id)) continue;
    if (await store.remove(asset.id)) deleted += 1;
  }
  return deleted;
}

const EXTENSION_OF_MIME: Record<PersonalAsset["mime"], string> = {
  "image/jpeg": "jpg",
  "image/png": "png",
  "image/svg+xml": "svg",
};

/**
 * The bridge backups use. A restored file is prepared again exactly like a new one, so a file altered inside the
 * backup cannot keep its recorded id.
 */
export function assetBackupStore(store: PersonalAssetStore, preparer: PersonalAssetPreparer): AssetBackupStore {
  return {
    async stored(id) {
      const asset = await store.get(id);
      if (!asset) return null;
      const file = await store.data(id, "file");
      return file ? { asset, file } : null;
    },
    async restore(asset: PersonalAsset, file: FileData) {
      const prepared = await preparer.prepare(file, `${asset.name}.${EXTENSION_OF_MIME[asset.mime]}`, asset.createdAt);
      if (prepared.asset.id !== asset.id) {
        throw new AppError("QMR-105", `ảnh của tôi ${asset.name}: nội dung không khớp mã`);
      }
      const put = await store.put({ ...prepared, asset: { ...prepared.asset, name: asset.name } });
      return put !== "exists";
    },
  };
}
