// Bringing albums stored under another port to the usual one. The run on the port that holds them writes a
// backup of each of the owner's albums for the next run; the run on the usual port opens them as a restore does.
// Nothing is ever removed or replaced: the albums stay where they were, and a restore never overwrites an album.
import type { Album } from "@quilmora/domain";
import { loadAlbum } from "../albums/load-album";
import { readBackupAlbum, restoreAlbumBackup, writeBackup } from "../backup/backup-file";
import type { BackupDeps } from "../backup/backup-ports";
import { AppError } from "../errors/app-error";
import { toAppError } from "../errors/to-app-error";
import type { AlbumRepository } from "../ports/album-repository";
import type { Clock } from "../ports/clock";
import type { IdGenerator } from "../ports/id-generator";
import type { AlbumPlacesPort, LeftBehind } from "./album-places";

export interface CarryDeps {
  readonly places: AlbumPlacesPort;
  readonly albums: AlbumRepository;
  readonly ownerId: string;
  readonly backup: Omit<BackupDeps, "saver">;
  readonly clock: Clock;
}

/** The album versions this origin has brought over already, so a later carry-over does not bring them twice. */
export interface BroughtLog {
  has(key: string): boolean;
  add(key: string): void;
}

export interface DeliverDeps extends CarryDeps {
  readonly id: IdGenerator;
  /** The name of a brought album whose id is taken here already. */
  readonly renamedName: (name: string) => string;
  readonly brought: BroughtLog;
}

export interface CarryProgress {
  readonly done: number;
  readonly total: number;
}

export interface CarryFailure {
  readonly name: string;
  readonly error: AppError;
}

export interface CollectResult {
  /** The backups written. */
  readonly files: number;
  /** The albums that could not be backed up: they stay here, as all do. */
  readonly failed: readonly CarryFailure[];
}

export interface DeliverResult {
  readonly brought: readonly Album[];
  /** Albums that were here already, as new as the ones brought or newer. */
  readonly alreadyHere: number;
  /** The albums that did not arrive: those the source could not back up, then the backups that did not open. */
  readonly failed: readonly CarryFailure[];
}

export const carryFileName = (index: number): string => `album-${index + 1}.quilmora`;

/** The most albums a carry-over names as left behind; the shell keeps no more. */
const LEFT_BEHIND_MAX = 100;

/** An album name as long as an album's may be, in characters (cut whole, never inside one). */
const LEFT_NAME_MAX = 120;

/** The albums a collect could not back up, as the shell hands them to the run that delivers. */
export function leftBehind(failed: readonly CarryFailure[]): LeftBehind[] {
  return failed.slice(0, LEFT_BEHIND_MAX).map((failure) => ({
    name: Array.from(failure.name).slice(0, LEFT_NAME_MAX).join(""),
    code: failure.error.code,
  }));
}

/**
 * Backs up every album of the owner into the carry-over; one that cannot be backed up is named and the others
 * still go. Stops at nothing but a failure to list the albums.
 */
export async function collectForCarry(
  deps: CarryDeps,
  onProgress?: (progress: CarryProgress) => void,
): Promise<CollectResult> {
  const summaries = await deps.albums.list(deps.ownerId);
  const failed: CarryFailure[] = [];
  let files = 0;
  for (const [index, summary] of summaries.entries()) {
    onProgress?.({ done: index, total: summaries.length });
    try {
      const album = await loadAlbum(deps.albums, summary.id, deps.ownerId);
      if (!album) throw new AppError("QMR-101", summary.id);
      await writeBackup(album, deps.backup, deps.clock, (_name, data) =>
        deps.places.putCarried(carryFileName(index), data),
      );
      files += 1;
    } catch (error) {
      failed.push({ name: summary.name, error: toAppError(error, "QMR-404", summary.name) });
    }
  }
  return { files, failed };
}

/** One version of an album under one port. */
export const broughtKey = (from: number, album: Pick<Album, "id" | "updatedAt">): string =>
  `${from}/${album.id}/${album.updatedAt}`;

/**
 * Bringing the album adds nothing: this version was brought before (its copy may have been renamed or edited
 * since), or the owner's album with its id here is as new or newer.
 */
async function alreadyHere(deps: DeliverDeps, from: number, incoming: Album): Promise<boolean> {
  if (deps.brought.has(broughtKey(from, incoming))) return true;
  const here = (await deps.albums.get(incoming.id)) as { ownerId?: unknown; updatedAt?: unknown } | null;
  return (
    typeof here === "object" &&
    here !== null &&
    here.ownerId === deps.ownerId &&
    typeof here.updatedAt === "number" &&
    here.updatedAt >= incoming.updatedAt
  );
}

/**
 * Opens each backup of the carry-over as an album of the owner, unless bringing it adds nothing. An album whose id
 * is taken by another one here arrives as a new album under `renamedName`. A backup that fails is named in the
 * result and the others still come, after the albums the source left behind.
 */
export async function deliverCarried(
  deps: DeliverDeps,
  carry: { readonly from: number; readonly files: readonly string[]; readonly left: readonly LeftBehind[] },
  onProgress?: (progress: CarryProgress) => void,
): Promise<DeliverResult> {
  const { files } = carry;
  const brought: Album[] = [];
  const failed: CarryFailure[] = carry.left.map((album) => ({
    name: album.name,
    error: new AppError(album.code, album.name),
  }));
  let already = 0;
  for (const [index, name] of files.entries()) {
    onProgress?.({ done: index, total: files.length });
    // The album's own name once its backup could be read.
    let label = name;
    try {
      const data = await deps.places.readCarried(name);
      const incoming = await readBackupAlbum(data, deps.backup.files);
      label = incoming.name;
      if (await alreadyHere(deps, carry.from, incoming)) {
        already += 1;
        continue;
      }
      const restored = await restoreAlbumBackup(data, {
        ...deps.backup,
        albums: deps.albums,
        ownerId: deps.ownerId,
        id: deps.id,
        clock: deps.clock,
        renamedName: deps.renamedName,
      });
      deps.brought.add(broughtKey(carry.from, incoming));
      brought.push(restored.album);
    } catch (error) {
      failed.push({ name: label, error: toAppError(error, "QMR-105", label) });
    }
  }
  return { brought, alreadyHere: already, failed };
}
