import { describe, expect, it } from "vitest";
import {
  AUTO_BACKUP_INTERVAL_MS,
  DEFAULT_AUTO_BACKUP,
  autoBackupDir,
  autoBackupDue,
  backupsToPrune,
  markBackedUp,
  type AutoBackupPrefs,
} from "./auto-backup";

const HOUR = 3_600_000;
const T0 = 1_700_000_000_000;

describe("autoBackupDue", () => {
  const on: AutoBackupPrefs = { ...DEFAULT_AUTO_BACKUP, enabled: true, last: { a: T0 } };
  const changed = { id: "a", updatedAt: T0 + 1 };
  it.each([
    ["changed, 19 h after the last backup, at open", on, changed, 19 * HOUR, "open", false],
    ["changed, 20 h after, at open", on, changed, 20 * HOUR, "open", true],
    ["changed, just now, at export", on, changed, 1, "export", true],
    ["unchanged since the backup, at export", on, { id: "a", updatedAt: T0 }, 30 * HOUR, "export", false],
    ["unchanged since the backup, at open", on, { id: "a", updatedAt: T0 - 5 }, 30 * HOUR, "open", false],
    ["never backed up, at open", on, { id: "b", updatedAt: T0 }, 0, "open", true],
    ["after-export mode at open", { ...on, mode: "after-export" }, { id: "b", updatedAt: T0 }, 0, "open", false],
    ["after-export mode at export", { ...on, mode: "after-export" }, changed, 0, "export", true],
    ["disabled", { ...on, enabled: false }, changed, 40 * HOUR, "export", false],
    ["an id that is an object key", on, { id: "constructor", updatedAt: T0 }, 0, "open", true],
  ] as const)("%s", (_case, prefs, album, after, reason, due) => {
    expect(autoBackupDue(album, prefs, T0 + after, reason)).toBe(due);
  });

  it("marks the time of a backup, leaving other albums alone", () => {
    const next = markBackedUp(on, "b", T0 + AUTO_BACKUP_INTERVAL_MS);
    expect(next.last).toEqual({ a: T0, b: T0 + AUTO_BACKUP_INTERVAL_MS });
    expect(on.last).toEqual({ a: T0 });
  });
});

describe("autoBackupDir", () => {
  it.each([
    [{ name: "Đám cưới Hà & Nam", id: "3f-a9-b2c7d1" }, "Dam-cuoi-Ha-Nam_3fa9b2"],
    [{ name: "  !!! ", id: "abcdefgh" }, "album_abcdef"],
    [{ name: "x".repeat(80), id: "1234567" }, `${"x".repeat(50)}_123456`],
  ])("%o gives %s", (album, dir) => {
    expect(autoBackupDir(album)).toBe(dir);
  });
});

describe("backupsToPrune", () => {
  const days = (stem: string, from: number, count: number) =>
    Array.from({ length: count }, (_, i) => `${stem}_2026-03-${String(from + i).padStart(2, "0")}.quilmora`);

  it("keeps the newest five of seven and never touches other files", () => {
    const files = [...days("Album", 1, 7), "notes.txt", "Album_2026-02-01.quilmora.part", "ghi-chu.QUILMORA.bak"];
    expect(backupsToPrune(files, 5).sort()).toEqual(days("Album", 1, 2));
  });

  it.each([
    [0, 1],
    [-3, 1],
    [2.6, 3],
    [31, 30],
    [Number.NaN, 1],
  ])("keep %s keeps %s", (keep, kept) => {
    const files = days("A", 1, 31).concat(days("B", 1, 31).map((name) => name.replace("-03-", "-04-")));
    expect(62 - backupsToPrune(files, keep).length).toBe(kept);
  });

  it("orders two name stems by their dates, not their names", () => {
    // Renamed on the 4th: the new stem sorts before the old one by name but is newer.
    const files = [...days("Zoe-wedding", 1, 3), ...days("Anna-wedding", 4, 2)];
    expect(backupsToPrune(files, 2).sort()).toEqual(days("Zoe-wedding", 1, 3));
  });

  it("never deletes a backup without a date in its name, and reads the extension in any case", () => {
    const files = ["copy.quilmora", "old.QUILMORA", ...days("A", 1, 3).map((n) => n.toUpperCase())];
    expect(backupsToPrune(files, 1)).toEqual(
      days("A", 1, 2)
        .reverse()
        .map((n) => n.toUpperCase()),
    );
  });
});
