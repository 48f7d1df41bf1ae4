import type { AssetBackupStore } from "../ports/personal-assets";
import type { AlbumRepository } from "../ports/album-repository";
import type { Clock } from "../ports/clock";
import type { FileBundle, FileSaver } from "../ports/export";
import type { FileData } from "../ports/file-data";
import type { IdGenerator } from "../ports/id-generator";
import type {
  PreviewChecksums,
  PreviewLevel,
  RestoredPhoto,
  StoredPhoto,
  StoredPhotoFiles,
} from "../ports/photo-store";
import type { Album } from "@quilmora/domain";

/** An opened backup package; every read fails when its entry is missing or damaged. */
export interface ArchiveReader {
  has(name: string): boolean;
  /** The entry's bytes, CRC-checked. */
  data(name: string): Promise<FileData>;
  /** The entry as strict UTF-8. */
  text(name: string): Promise<string>;
  /** The CRC-32 the directory gives for the entry, which `data` checks its bytes against. */
  crc(name: string): number | undefined;
}

/** A stored ZIP package built in the page. */
export interface BackupBundle extends FileBundle {
  /** An entry whose CRC-32 is known already: its bytes are not read for it. */
  add(name: string, data: FileData, crc?: number): Promise<void>;
  finish(): Promise<FileData>;
}

export interface BackupFiles {
  bundle(): BackupBundle;
  textData(text: string, mimeType: string): FileData;
  /** Fails when the data is not a ZIP or its directory is damaged. */
  open(data: FileData): Promise<ArchiveReader>;
}

export interface PhotoBackupStore {
  stored(photoId: string): Promise<StoredPhoto | null>;
  preview(photoId: string, level: PreviewLevel): Promise<FileData | null>;
  /** The checksums kept beside the previews; without them, the previews are read for theirs. */
  checksums?(photoId: string): Promise<PreviewChecksums | null>;
  /** All of the above for many photos in one pass, in the ids' order; without it, photos are looked up one by one. */
  files?(photoIds: readonly string[]): Promise<(StoredPhotoFiles | null)[]>;
  /** Writes the photos in one commit, all or none; for each, true when written, false when it was already there. */
  restoreAll(photos: readonly RestoredPhoto[]): Promise<boolean[]>;
}

export interface BackupDeps {
  readonly files: BackupFiles;
  readonly photos: PhotoBackupStore;
  readonly saver: FileSaver;
  /** Without it, backups carry no personal images. */
  readonly assets?: AssetBackupStore;
}

export type RestoreDeps = Omit<BackupDeps, "saver"> & {
  readonly albums: AlbumRepository;
  readonly ownerId: string;
  readonly id: IdGenerator;
  readonly clock: Clock;
  /** The name of a restored album whose id is taken already. */
  readonly renamedName?: (name: string) => string;
};

export interface BackupProgress {
  readonly done: number;
  readonly total: number;
}

export interface RestoreResult {
  readonly album: Album;
  /** Photos newly written; those already on this machine do not count. */
  readonly photosAdded: number;
  /** A new id had to be used. */
  readonly renamed: boolean;
  readonly assetsAdded: number;
}
