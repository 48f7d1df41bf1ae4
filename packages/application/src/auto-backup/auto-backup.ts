// Automatic backups: each changed album written into its own sub-folder of a folder the user picked once.
import {
  DEFAULT_AUTO_BACKUP,
  KEEP_LIMITS,
  autoBackupDir,
  autoBackupDue,
  backupsToPrune,
  markBackedUp,
  type Album,
  type AutoBackupPrefs,
  type AutoBackupReason,
} from "@quilmora/domain";
import { z } from "zod";
import { writeBackup } from "../backup/backup-file";
import type { BackupDeps } from "../backup/backup-ports";
import type { AlbumSummary } from "../ports/album-repository";
import type { Clock } from "../ports/clock";
import type { AutoBackupTarget } from "../ports/folder-targets";

export type { AutoBackupMode, AutoBackupPrefs, AutoBackupReason } from "@quilmora/domain";

export const AUTO_BACKUP_KEY = "quilmora.autoBackup";

/** Where a folder handle is kept and how its picker opens. */
export interface FolderSlot {
  readonly key: string;
  readonly pickerId: string;
  readonly startIn: "documents" | "desktop" | "downloads" | "pictures";
}

export const BACKUP_FOLDER_SLOT: FolderSlot = { key: "folder", pickerId: "quilmora-saoluu", startIn: "documents" };

export interface AutoBackupPrefsStore {
  /** The stored value as read, or null. */
  load(): unknown;
  /** Failures (private browsing, a full disk) are ignored. */
  save(prefs: AutoBackupPrefs): void;
}

const prefsSchema = z.object({
  enabled: z.boolean(),
  mode: z.enum(["daily", "after-export"]),
  keep: z.int().min(KEEP_LIMITS.min).max(KEEP_LIMITS.max),
  last: z.record(z.string().max(64), z.number().finite()),
});

/** Stored preferences, or the defaults when anything in them is off. */
export function parseAutoBackupPrefs(raw: unknown): AutoBackupPrefs {
  const parsed = prefsSchema.safeParse(raw);
  return parsed.success ? parsed.data : DEFAULT_AUTO_BACKUP;
}

export type AutoBackupDeps = Omit<BackupDeps, "saver">;

/**
 * Writes the album's backup into its sub-folder and prunes the oldest files there; gives the file name. Nothing is
 * pruned when the write failed: the old files are then the only good ones.
 */
export async function autoBackupAlbum(
  album: Album,
  deps: AutoBackupDeps,
  target: AutoBackupTarget,
  keep: number,
  clock: Clock,
): Promise<string> {
  const folder = autoBackupDir(album);
  const name = await writeBackup(album, deps, clock, (file, data) => target.write(folder, file, data));
  try {
    for (const old of backupsToPrune(await target.list(folder), keep)) {
      await target.remove(folder, old).catch(() => undefined);
    }
  } catch {
    // The backup is written; old files stay until the next backup prunes them.
  }
  return name;
}

export interface AutoBackupRun {
  readonly done: string[];
  readonly failed: { readonly name: string; readonly error: unknown }[];
  readonly prefs: AutoBackupPrefs;
}

/** Backs up every due album in turn; one failure never stops the others. The caller saves the returned prefs. */
export async function runAutoBackups(
  albums: readonly AlbumSummary[],
  load: (albumId: string) => Promise<Album | null>,
  deps: AutoBackupDeps,
  target: AutoBackupTarget,
  prefs: AutoBackupPrefs,
  clock: Clock,
  reason: AutoBackupReason,
): Promise<AutoBackupRun> {
  const run: AutoBackupRun = { done: [], failed: [], prefs };
  if (!prefs.enabled || !target.supported()) return run;
  const status = await target.status();
  if (status?.permission !== "granted") return run;
  let next = prefs;
  for (const summary of albums) {
    if (!autoBackupDue(summary, next, clock.now(), reason)) continue;
    try {
      const album = await load(summary.id);
      if (!album) continue;
      await autoBackupAlbum(album, deps, target, next.keep, clock);
      next = markBackedUp(next, summary.id, clock.now());
      run.done.push(album.name);
    } catch (error) {
      run.failed.push({ name: summary.name, error });
    }
  }
  return { ...run, prefs: next };
}
