// The page's data safety: version history, the backup file's adapters, and finding moved originals in a folder
// (read by the page in a browser, searched by the shell on the desktop).
import {
  AlbumRepositoryWithSnapshots,
  relinkOriginals,
  type AssetBackupStore,
  type DataSafety,
  type PhotoFileInfo,
  type PhotoStore,
  type PickedPhoto,
  type RelinkOverride,
  type RelinkProgress,
  type RelinkResult,
} from "@quilmora/application";
import { downloadSaver } from "../export/file-output";
import { photoIdOf } from "../photos/photo-id";
import { folderPickerSupported, handlesSupported, pickFolderToSearch } from "../photos/web-photo-sources";
import { randomId, systemClock } from "../system";
import { BlobBackupFiles } from "./blob-backup-files";
import { IdbAlbumSnapshots } from "./idb-album-snapshots";

export type DataSafetyPhotos = Pick<PhotoStore, "stored" | "blob" | "restoreAll" | "previewChecksums" | "storedFiles">;

export interface RelinkSources {
  link(photoId: string, source: unknown, file: File): Promise<void>;
}

export interface ForgettingCache {
  forget(photoId: string): void;
}

/**
 * The shell's search of a folder: `hints` carry each photo's stored name and size, so that photos the shell's
 * ledger has never seen (an album from a backup made elsewhere) are found too.
 */
export type ShellRelink = (
  photoIds: readonly string[],
  onProgress: (progress: RelinkProgress) => void,
  onPicked: (() => void) | undefined,
  hints: readonly PhotoFileInfo[],
) => Promise<RelinkResult | null>;

export interface DataSafetyOptions {
  readonly assets?: AssetBackupStore;
  readonly override?: ShellRelink;
  readonly snapshots?: IdbAlbumSnapshots;
  readonly pickFolder?: (onPicked?: () => void) => Promise<PickedPhoto[] | null>;
  readonly idOf?: (file: File) => Promise<string>;
  readonly relinkSupported?: boolean;
}

export function createDataSafety(
  photos: DataSafetyPhotos,
  sources: RelinkSources,
  cache: ForgettingCache,
  options: DataSafetyOptions = {},
): DataSafety {
  const snapshots = options.snapshots ?? new IdbAlbumSnapshots();
  const snapshotDeps = { id: randomId, clock: systemClock };
  const storedFiles = photos.storedFiles?.bind(photos);

  /** The store's record; photos a backup left out are known only by their name in the album. */
  async function info(id: string, name: string | undefined): Promise<PhotoFileInfo | null> {
    const stored = await photos.stored(id).catch(() => null);
    if (stored) return { id, name: stored.name, bytes: stored.bytes };
    return name === undefined ? null : { id, name, bytes: 0 };
  }

  const browserRelink: RelinkOverride = async (ids, onProgress, onPicked, names) => {
    const picked = await (options.pickFolder ?? pickFolderToSearch)(onPicked);
    if (!picked) return null;
    const nameOf = new Map(ids.map((id, index) => [id, names?.[index]]));
    const files = picked.map(({ file, source }) => ({ name: file.name, size: file.size, file, source }));
    return relinkOriginals(
      ids,
      files,
      {
        info: (id) => info(id, nameOf.get(id)),
        idOf: (entry) => (options.idOf ?? photoIdOf)(entry.file),
        link: async (id, entry) => {
          await sources.link(id, entry.source, entry.file);
          cache.forget(id);
        },
      },
      onProgress,
    );
  };

  const override = options.override;
  const shellRelink: RelinkOverride | null = override
    ? async (ids, onProgress, onPicked, names) => {
        const hints = (await Promise.all(ids.map((id, index) => info(id, names?.[index])))).filter(
          (hint): hint is PhotoFileInfo => hint !== null,
        );
        return override(ids, onProgress, onPicked, hints);
      }
    : null;

  return {
    snapshots,
    snapshotDeps,
    withHistory: (albums) =>
      new AlbumRepositoryWithSnapshots(albums, snapshots, snapshotDeps, (error) =>
        console.error("[lịch sử album]", error),
      ),
    backup: {
      files: new BlobBackupFiles(),
      saver: downloadSaver,
      photos: {
        stored: async (id) => photos.stored(id),
        preview: (id, level) => photos.blob(id, level),
        checksums: async (id) => (await photos.previewChecksums?.(id)) ?? null,
        ...(storedFiles ? { files: storedFiles } : {}),
        restoreAll: async (items) => {
          const written = await photos.restoreAll(items);
          for (const { photo } of items) cache.forget(photo.id);
          return written;
        },
      },
      ...(options.assets ? { assets: options.assets } : {}),
    },
    relinkSupported:
      shellRelink !== null || (options.relinkSupported ?? (handlesSupported() && folderPickerSupported())),
    relinkFromFolder: shellRelink ?? browserRelink,
  };
}
