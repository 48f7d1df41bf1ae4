import {
  loadAlbum,
  parseAutoBackupPrefs,
  readableAlbums,
  runAutoBackups,
  type BackupFolderStatus,
} from "@quilmora/application";
import type { AutoBackupPrefs, AutoBackupReason } from "@quilmora/domain";
import { useCallback, useEffect, useRef, useState } from "react";
import { useServices, useSession } from "../app-context";

export interface AutoBackupResult {
  readonly at: number;
  /** Names of the albums backed up. */
  readonly done: readonly string[];
  readonly failed: readonly string[];
}

export interface UseAutoBackup {
  /** The target can write into a folder the user chose. */
  readonly supported: boolean;
  readonly prefs: AutoBackupPrefs;
  /** Also stores them. */
  setPrefs(prefs: AutoBackupPrefs): void;
  readonly status: BackupFolderStatus | null;
  readonly busy: boolean;
  readonly result: AutoBackupResult | null;
  run(reason: AutoBackupReason, only?: readonly string[], current?: AutoBackupPrefs): Promise<void>;
  /** Inside the user's click. */
  choose(): Promise<void>;
  /** Inside the user's click. */
  allow(): Promise<void>;
  turnOff(): Promise<void>;
}

// Runs from every screen go one after another: two runs must never write the same day's file at once.
let runs: Promise<unknown> = Promise.resolve();

/** The automatic backup into a chosen folder: its preferences, the folder's state, and the runs. */
export function useAutoBackup(): UseAutoBackup {
  const { autoBackup, albums, dataSafety, clock } = useServices();
  const { target, prefs: store } = autoBackup;
  const { user } = useSession();
  const userId = user?.id;
  const read = useCallback(() => parseAutoBackupPrefs(store.load()), [store]);
  const [prefs, setPrefsState] = useState<AutoBackupPrefs>(read);
  const [status, setStatus] = useState<BackupFolderStatus | null>(null);
  const [busy, setBusy] = useState(false);
  const [result, setResult] = useState<AutoBackupResult | null>(null);
  const live = useRef(true);

  useEffect(() => {
    live.current = true;
    return () => {
      live.current = false;
    };
  }, []);

  const readStatus = useCallback(async () => {
    let next: BackupFolderStatus | null = null;
    if (target.supported()) {
      try {
        next = await target.status();
      } catch (error) {
        console.error("[QMR-404] tự sao lưu", error);
      }
    }
    if (live.current) setStatus(next);
  }, [target]);

  useEffect(() => {
    void readStatus();
  }, [readStatus]);

  const setPrefs = useCallback(
    (next: AutoBackupPrefs) => {
      store.save(next);
      setPrefsState(next);
    },
    [store],
  );

  const run = useCallback(
    async (reason: AutoBackupReason, only?: readonly string[], current?: AutoBackupPrefs) => {
      if (!userId) return;
      const work = runs.then(async () => {
        // Read at run time, so that a run queued behind another sees the times that one stored.
        const chosen = current ?? read();
        if (!chosen.enabled) return;
        if (live.current) setBusy(true);
        try {
          // A damaged record cannot be opened, so there is nothing to back up.
          const listed = readableAlbums(await albums.list(userId));
          const wanted = only ? listed.filter((summary) => only.includes(summary.id)) : listed;
          const outcome = await runAutoBackups(
            wanted,
            (albumId: string) => loadAlbum(albums, albumId, userId),
            dataSafety.backup,
            target,
            chosen,
            clock,
            reason,
          );
          for (const { name, error } of outcome.failed) console.error("[QMR-404] tự sao lưu", name, error);
          store.save(outcome.prefs);
          if (!live.current) return;
          setPrefsState(outcome.prefs);
          if (outcome.done.length > 0 || outcome.failed.length > 0)
            setResult({ at: clock.now(), done: outcome.done, failed: outcome.failed.map(({ name }) => name) });
        } catch (error) {
          console.error("[QMR-404] tự sao lưu", error);
        } finally {
          if (live.current) setBusy(false);
        }
      });
      runs = work.catch(() => undefined);
      await work;
    },
    [userId, read, albums, dataSafety, target, store, clock],
  );

  const choose = useCallback(async () => {
    const picked = await target.pick();
    if (!picked) return;
    // A new folder holds none of the earlier backups, so every album is due at once.
    const next: AutoBackupPrefs = { ...read(), enabled: true, last: {} };
    setPrefs(next);
    await readStatus();
    await run("open", undefined, next);
  }, [target, read, setPrefs, readStatus, run]);

  const allow = useCallback(async () => {
    if (!(await target.allow())) return;
    await readStatus();
    await run("open");
  }, [target, readStatus, run]);

  const turnOff = useCallback(async () => {
    setPrefs({ ...read(), enabled: false });
    await target.forget();
    await readStatus();
  }, [target, read, setPrefs, readStatus]);

  return { supported: target.supported(), prefs, setPrefs, status, busy, result, run, choose, allow, turnOff };
}
