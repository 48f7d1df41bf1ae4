import { DEFAULT_AUTO_BACKUP, type Album, type AutoBackupPrefs } from "@quilmora/domain";
import { describe, expect, it } from "vitest";
import type { BackupFiles } from "../backup/backup-ports";
import type { AlbumSummary } from "../ports/album-repository";
import type { AutoBackupTarget } from "../ports/folder-targets";
import { smallAlbum } from "../../../domain/src/testing/album-fixture";
import { autoBackupAlbum, parseAutoBackupPrefs, runAutoBackups, type AutoBackupDeps } from "./auto-backup";

const HOUR = 3_600_000;
const T0 = new Date(2026, 2, 7, 9).getTime();

const files: BackupFiles = {
  bundle: () => {
    const names: string[] = [];
    return {
      add: async (name) => void names.push(name),
      finish: async () => new Blob([names.join("\n")]),
    };
  },
  textData: (text, type) => new Blob([text], { type }),
  open: async () => Promise.reject(new Error("not used")),
};

const deps: AutoBackupDeps = {
  files,
  photos: { stored: async () => null, preview: async () => null, restoreAll: async (items) => items.map(() => false) },
};

/** A folder in memory; `failWrites` names albums whose writes fail. */
function folder(initial: Record<string, string[]> = {}, failWrites: readonly string[] = []) {
  const dirs = new Map(Object.entries(initial).map(([dir, names]) => [dir, new Set(names)]));
  const target: AutoBackupTarget & { granted: boolean } = {
    granted: true,
    supported: () => true,
    status: async () => ({ name: "Sao lưu", permission: target.granted ? "granted" : "prompt" }),
    pick: async () => "Sao lưu",
    allow: async () => true,
    forget: async () => undefined,
    write: async (dir, name) => {
      if (failWrites.some((stem) => dir.startsWith(stem))) throw new Error("disk full");
      dirs.set(dir, (dirs.get(dir) ?? new Set()).add(name));
    },
    list: async (dir) => [...(dirs.get(dir) ?? [])],
    remove: async (dir, name) => void dirs.get(dir)?.delete(name),
  };
  return { target, dirs };
}

const album = (id: string, name: string, updatedAt: number): Album => smallAlbum({ id, name, updatedAt });
const summary = ({ id, name, updatedAt }: Album) => ({ id, name, updatedAt }) as AlbumSummary;

describe("automatic backups", () => {
  const albums = [album("aaaaaa01", "Hà & Nam", T0), album("bbbbbb02", "Lan", T0 - 10)];
  const load = async (id: string) => albums.find((item) => item.id === id) ?? null;
  const on: AutoBackupPrefs = { ...DEFAULT_AUTO_BACKUP, enabled: true, last: { bbbbbb02: T0 - 5 } };

  it("backs up only the changed albums, each into its own folder, and records the time", async () => {
    const { target, dirs } = folder();
    const run = await runAutoBackups(albums.map(summary), load, deps, target, on, { now: () => T0 + HOUR }, "open");
    expect(run.done).toEqual(["Hà & Nam"]);
    expect(run.failed).toEqual([]);
    expect(run.prefs.last).toEqual({ bbbbbb02: T0 - 5, aaaaaa01: T0 + HOUR });
    expect([...dirs.get("Ha-Nam_aaaaaa")!]).toEqual(["Ha-Nam_2026-03-07.quilmora"]);
  });

  it.each([
    ["mode after-export at open", { ...on, mode: "after-export" as const }, true],
    ["disabled", { ...on, enabled: false }, true],
    ["permission to be asked again", on, false],
  ])("does nothing when %s", async (_case, prefs, granted) => {
    const { target, dirs } = folder();
    target.granted = granted;
    const run = await runAutoBackups(albums.map(summary), load, deps, target, prefs, { now: () => T0 }, "open");
    expect(run).toEqual({ done: [], failed: [], prefs });
    expect(dirs.size).toBe(0);
  });

  it("goes on after a failed album and never prunes where the write failed", async () => {
    const old = ["Lan_2026-03-01.quilmora", "Lan_2026-03-02.quilmora"];
    const { target, dirs } = folder({ Lan_bbbbbb: old }, ["Lan_"]);
    const changed = [album("bbbbbb02", "Lan", T0), albums[0]!];
    const run = await runAutoBackups(
      changed.map(summary),
      async (id) => changed.find((item) => item.id === id) ?? null,
      deps,
      target,
      { ...on, keep: 1 },
      { now: () => T0 },
      "export",
    );
    expect(run.failed.map(({ name }) => name)).toEqual(["Lan"]);
    expect(run.done).toEqual(["Hà & Nam"]);
    expect(run.prefs.last.bbbbbb02).toBe(T0 - 5);
    expect([...dirs.get("Lan_bbbbbb")!]).toEqual(old);
  });

  it("replaces that day's file and prunes to keep", async () => {
    const earlier = ["Ha-Nam_2026-03-04.quilmora", "Ha-Nam_2026-03-05.quilmora", "Ha-Nam_2026-03-07.quilmora", "x.txt"];
    const { target, dirs } = folder({ "Ha-Nam_aaaaaa": earlier });
    await autoBackupAlbum(albums[0]!, deps, target, 2, { now: () => T0 });
    expect([...dirs.get("Ha-Nam_aaaaaa")!].sort()).toEqual([
      "Ha-Nam_2026-03-05.quilmora",
      "Ha-Nam_2026-03-07.quilmora",
      "x.txt",
    ]);
  });
});

describe("parseAutoBackupPrefs", () => {
  const good = { enabled: true, mode: "after-export", keep: 7, last: { a: 5 } };
  it.each([
    ["keep 0", { ...good, keep: 0 }],
    ["keep 31", { ...good, keep: 31 }],
    ["keep 2.5", { ...good, keep: 2.5 }],
    ["an unknown mode", { ...good, mode: "weekly" }],
    ["a time that is not a number", { ...good, last: { a: "5" } }],
    ["an album key over 64 characters", { ...good, last: { ["k".repeat(65)]: 5 } }],
    ["nothing stored", null],
  ])("reads the defaults for %s", (_case, raw) => {
    expect(parseAutoBackupPrefs(raw)).toEqual(DEFAULT_AUTO_BACKUP);
  });

  it("keeps valid prefs at the limits", () => {
    expect(parseAutoBackupPrefs({ ...good, keep: 30 })).toEqual({ ...good, keep: 30 });
    expect(parseAutoBackupPrefs({ ...good, keep: 1 }).keep).toBe(1);
  });
});
