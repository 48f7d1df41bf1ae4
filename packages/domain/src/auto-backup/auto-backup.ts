// Automatic backups into a folder the user picked: when an album is due, its sub-folder's name and which old
// backup files go. Writing the files and keeping the preferences are the application's and adapters' work.

export type AutoBackupMode = "daily" | "after-export";
export type AutoBackupReason = "open" | "export";

export interface AutoBackupPrefs {
  readonly enabled: boolean;
  readonly mode: AutoBackupMode;
  /** Backup files kept per album. */
  readonly keep: number;
  /** Album id → time of its last backup, ms. */
  readonly last: Readonly<Record<string, number>>;
}

export const DEFAULT_AUTO_BACKUP: AutoBackupPrefs = { enabled: false, mode: "daily", keep: 5, last: {} };

/** 20 hours, so that opening the program at different hours on consecutive days still backs up every day. */
export const AUTO_BACKUP_INTERVAL_MS = 72_000_000;

export const KEEP_LIMITS = { min: 1, max: 30 } as const;

const DIR_NAME_MAX = 50;
const ID_PART = 6;
const BACKUP_EXTENSION = /\.quilmora$/i;
/** The local date `backupFileName` puts right before the extension. */
const DATED_BACKUP = /(\d{4})-(\d{2})-(\d{2})\.quilmora$/i;

export function autoBackupDue(
  album: { readonly id: string; readonly updatedAt: number },
  prefs: AutoBackupPrefs,
  now: number,
  reason: AutoBackupReason,
): boolean {
  if (!prefs.enabled) return false;
  const last = Object.hasOwn(prefs.last, album.id) ? prefs.last[album.id] : undefined;
  if (last !== undefined && album.updatedAt <= last) return false;
  switch (reason) {
    case "export":
      return true;
    case "open":
      return prefs.mode === "daily" && (last === undefined || now - last >= AUTO_BACKUP_INTERVAL_MS);
    default: {
      const never: never = reason;
      return never;
    }
  }
}

/** Plain letters and digits joined by "-", accents dropped; "album" when nothing is left. */
export function nameSlug(name: string, max: number): string {
  const slug = name
    .normalize("NFD")
    .replace(/[\u0300-\u036f]/g, "")
    .replace(/đ/g, "d")
    .replace(/Đ/g, "D")
    .replace(/[^A-Za-z0-9]+/g, "-")
    .replace(/^-+|-+$/g, "")
    .slice(0, max);
  return slug || "album";
}

/** The album's sub-folder: two albums of the same name never share one, thanks to the id part. */
export function autoBackupDir(album: { readonly id: string; readonly name: string }): string {
  return `${nameSlug(album.name, DIR_NAME_MAX)}_${album.id.replace(/[^A-Za-z0-9]/g, "").slice(0, ID_PART)}`;
}

export function clampKeep(keep: number): number {
  const rounded = Number.isFinite(keep) ? Math.round(keep) : KEEP_LIMITS.min;
  return Math.min(KEEP_LIMITS.max, Math.max(KEEP_LIMITS.min, rounded));
}

/**
 * The backups beyond the newest `keep`, by the date in their names. Names alone do not order them: after a rename
 * one folder holds files of two names, and the older name may sort last. Files without a date are never deleted.
 */
export function backupsToPrune(files: readonly string[], keep: number): string[] {
  const dated = files.flatMap((name) => {
    if (!BACKUP_EXTENSION.test(name)) return [];
    const date = DATED_BACKUP.exec(name);
    return date ? [{ name, day: `${date[1]}${date[2]}${date[3]}` }] : [];
  });
  dated.sort((a, b) => (a.day === b.day ? compare(b.name, a.name) : compare(b.day, a.day)));
  return dated.slice(clampKeep(keep)).map((file) => file.name);
}

const compare = (a: string, b: string): number => (a < b ? -1 : a > b ? 1 : 0);

export function markBackedUp(prefs: AutoBackupPrefs, albumId: string, now: number): AutoBackupPrefs {
  return { ...prefs, last: { ...prefs.last, [albumId]: now } };
}
