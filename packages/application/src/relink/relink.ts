// Finding moved originals again in a folder: by name and size first, then confirmed by content (the photo id is a
// hash of the file), so a folder of thousands of photos costs a listing and a few hashes per missing photo.
import { t } from "@quilmora/i18n";
import type { AlbumRepository } from "../ports/album-repository";
import type { BackupDeps } from "../backup/backup-ports";
import type { AlbumSnapshots, SnapshotDeps } from "../snapshots/snapshots";

export interface FolderFile {
  readonly name: string;
  readonly size: number;
}

export interface PhotoFileInfo {
  readonly id: string;
  /** The original's file name at import. */
  readonly name: string;
  /** Its size; 0 or less when unknown. */
  readonly bytes: number;
}

export interface RelinkDeps<F extends FolderFile> {
  /** Null for a photo this machine does not know. */
  info(photoId: string): Promise<PhotoFileInfo | null>;
  /** The photo id of the file's content; fails for a file that cannot be read. */
  idOf(file: F): Promise<string>;
  link(photoId: string, file: F): Promise<void>;
}

export interface RelinkProgress {
  /** Files hashed so far. */
  readonly checked: number;
  /** Files to hash. */
  readonly total: number;
  readonly found: number;
}

export interface RelinkResult {
  /** In the order asked. */
  readonly found: string[];
  readonly missing: string[];
  /** Photo files seen in the folder. */
  readonly scanned: number;
}

/** Renamed files of equal size tried per photo. */
export const SAME_SIZE_LIMIT = 4;

const nameKey = (name: string): string => name.normalize("NFC").toLowerCase();

/** Per photo, the files to try: same name (and size, when known), then up to four other files of that size. */
export function relinkCandidates<F extends FolderFile>(
  photos: readonly PhotoFileInfo[],
  files: readonly F[],
): Map<string, F[]> {
  const byName = new Map<string, F[]>();
  const bySize = new Map<number, F[]>();
  for (const file of files) {
    const key = nameKey(file.name);
    const named = byName.get(key);
    if (named) named.push(file);
    else byName.set(key, [file]);
    const sized = bySize.get(file.size);
    if (sized) sized.push(file);
    else bySize.set(file.size, [file]);
  }
  const candidates = new Map<string, F[]>();
  for (const photo of photos) {
    const known = photo.bytes > 0;
    const named = (byName.get(nameKey(photo.name)) ?? []).filter((file) => !known || file.size === photo.bytes);
    const sized = known
      ? (bySize.get(photo.bytes) ?? []).filter((file) => !named.includes(file)).slice(0, SAME_SIZE_LIMIT)
      : [];
    candidates.set(photo.id, [...named, ...sized]);
  }
  return candidates;
}

/** Links every asked photo whose original is found among the files; each file is hashed at most once. */
export async function relinkOriginals<F extends FolderFile>(
  photoIds: readonly string[],
  files: readonly F[],
  deps: RelinkDeps<F>,
  onProgress?: (progress: RelinkProgress) => void,
): Promise<RelinkResult> {
  const infos = await Promise.all(photoIds.map((id) => deps.info(id)));
  const known = infos.filter((info): info is PhotoFileInfo => info !== null);
  const candidates = relinkCandidates(known, files);
  const total = new Set([...candidates.values()].flat()).size;
  const asked = new Set(photoIds);
  const found = new Set<string>();
  const hashed = new Map<F, string | null>();
  onProgress?.({ checked: 0, total, found: 0 });
  for (const photo of known) {
    for (const file of candidates.get(photo.id) ?? []) {
      if (found.has(photo.id)) break;
      if (hashed.has(file)) continue;
      const id = await deps.idOf(file).catch(() => null);
      hashed.set(file, id);
      // A file may turn out to be another missing photo's original.
      if (id !== null && asked.has(id) && !found.has(id)) {
        await deps.link(id, file);
        found.add(id);
      }
      onProgress?.({ checked: hashed.size, total, found: found.size });
    }
  }
  return {
    found: photoIds.filter((id) => found.has(id)),
    missing: photoIds.filter((id) => !found.has(id)),
    scanned: files.length,
  };
}

/** Finds originals in a folder the user picks; null when the user cancels. */
export type RelinkOverride = (
  photoIds: readonly string[],
  onProgress: (progress: RelinkProgress) => void,
  onPicked?: () => void,
  /** Display names by position of the ids: photos a backup left out are known to this machine only by them. */
  names?: readonly string[],
) => Promise<RelinkResult | null>;

/** The page's data safety: version history, backups and relinking originals. */
export interface DataSafety {
  readonly snapshots: AlbumSnapshots;
  readonly snapshotDeps: SnapshotDeps;
  /** The repository with version history: daily snapshots, history deleted with the album. */
  withHistory(albums: AlbumRepository): AlbumRepository;
  readonly backup: BackupDeps;
  readonly relinkSupported: boolean;
  readonly relinkFromFolder: RelinkOverride;
}

/** The remaining time of an export; empty without an estimate. */
export function etaText(remainingMs: number | null | undefined): string {
  if (remainingMs === null || remainingMs === undefined || !Number.isFinite(remainingMs)) return "";
  const minutes = Math.round(remainingMs / 60_000);
  return minutes < 1 ? t("Còn dưới 1 phút") : t("Còn khoảng {n} phút", { n: minutes });
}
