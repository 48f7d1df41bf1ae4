import { describe, expect, it } from "vitest";
import {
  NO_LEFTOVERS,
  albumUnsaved,
  fileJoined,
  fileRefused,
  importBegun,
  importEnded,
  importsSettled,
  leftFileKey,
  missingDismissed,
  refusalsDismissed,
  type ImportLeftovers,
  type PartnerOrigin,
  type PickedFile,
} from "./import-leftovers";

const file = (name: string, size = 100, modified = 1): PickedFile => ({ name, size, modified });
const picks = (...names: string[]) => names.map((name) => file(name));
const nothingStored = () => false;
const missingNames = (leftovers: ImportLeftovers) => leftovers.missing?.files.map((f) => f.name) ?? [];
const broken = { code: "QMR-202", detail: "D.jpg · cannot decode" } as const;

describe("an album's import record", () => {
  it("tells a cut import's files never started as missing, its refusals as refused, and keeps its joined files until stored", () => {
    let leftovers = importBegun(NO_LEFTOVERS, { id: "i1", files: picks("A", "B", "C", "D") });
    leftovers = fileJoined(leftovers, "i1", 0, "p_A", nothingStored);
    leftovers = fileRefused(leftovers, "i1", 1, broken);
    // Refusals wait for the import's end: a running import's notes come when it ends.
    expect(leftovers.refused).toBeNull();
    leftovers = importEnded(leftovers, "i1");
    expect(missingNames(leftovers)).toEqual(["C", "D"]);
    expect(leftovers.missing?.picked).toHaveLength(4);
    expect(leftovers.refused?.files.map((f) => [f.name, f.code])).toEqual([["B", "QMR-202"]]);
    // A is joined but not stored yet: the import stays recorded for it.
    expect(leftovers.imports.map((run) => run.files.map((f) => f.state))).toEqual([["joined", "done", "done", "done"]]);
    const stored = importsSettled(leftovers, { stored: (photo) => photo === "p_A", lost: false });
    expect(stored.imports).toEqual([]);
    const lost = importsSettled(leftovers, { stored: nothingStored, lost: true });
    expect(missingNames(lost)).toEqual(["C", "D", "A"]);
    expect(lost.missing?.picked).toHaveLength(4);
  });

  it.each([
    { case: "stored", stored: true, held: true, lost: true, after: "safe" },
    { case: "taken out of the open album before its save", stored: false, held: false, lost: false, after: "safe" },
    { case: "waiting for the save that stores it", stored: false, held: true, lost: false, after: "joined" },
    { case: "lost with the page or a failed save", stored: false, held: true, lost: true, after: "missing" },
  ])("settles a joined photo $case", ({ stored, held, lost, after }) => {
    let leftovers = importBegun(NO_LEFTOVERS, { id: "i1", files: picks("A") });
    leftovers = importEnded(fileJoined(leftovers, "i1", 0, "p_A", nothingStored), "i1");
    const settled = importsSettled(leftovers, { stored: () => stored, held: () => held, lost });
    const state = settled.imports[0]?.files[0]?.state;
    expect(state === "joined" ? "joined" : missingNames(settled).length > 0 ? "missing" : "safe").toBe(after);
  });

  it("ends the imports its page went with: the files they never imported are missing, their refusals told", () => {
    let leftovers = importBegun(NO_LEFTOVERS, { id: "gone", files: picks("A", "B", "C") });
    leftovers = fileRefused(fileJoined(leftovers, "gone", 0, "p_A", nothingStored), "gone", 2, broken);
    const opened = importsSettled(leftovers, { stored: (photo) => photo === "p_A", lost: true });
    expect([missingNames(opened), opened.refused?.files.map((f) => f.name), opened.imports]).toEqual([
      ["B"],
      ["C"],
      [],
    ]);
    // Settled again, nothing changes: the very same value.
    expect(importsSettled(opened, { stored: nothingStored, lost: true })).toBe(opened);
  });

  it("knows a file by more than its name, and a file joined or refused by any later import leaves the note", () => {
    const cam1 = file("DSC_0001.jpg", 5_000, 10);
    const cam2 = file("DSC_0001.jpg", 6_200, 20);
    expect(leftFileKey(cam1)).not.toBe(leftFileKey(cam2));
    let leftovers = importEnded(importBegun(NO_LEFTOVERS, { id: "i1", files: [cam1, cam2, file("X")] }), "i1");
    expect(leftovers.missing?.files).toHaveLength(3);
    leftovers = importBegun(leftovers, { id: "i2", files: [cam1, cam2, file("X")] });
    leftovers = fileJoined(leftovers, "i2", 0, "p_cam1", nothingStored);
    expect(leftovers.missing?.files).toEqual([cam2, file("X")]);
    leftovers = fileRefused(leftovers, "i2", 2, broken);
    leftovers = importEnded(leftovers, "i2");
    // The second cut counts the pick once: two files of three are not in the album.
    expect([leftovers.missing?.files, leftovers.missing?.picked.length]).toEqual([[cam2], 3]);
    expect(leftovers.refused?.files.map((f) => f.name)).toEqual(["X"]);
    // Imported at last, a refused file is refused no more.
    leftovers = importBegun(leftovers, { id: "i3", files: [file("X")] });
    leftovers = fileJoined(leftovers, "i3", 0, "p_X", nothingStored);
    expect(leftovers.refused).toBeNull();
  });

  it("knows a partner file by its partner album and name, whatever time its new download has", () => {
    const from: PartnerOrigin = { albumId: "v1", pick: "liked" };
    let leftovers = importEnded(importBegun(NO_LEFTOVERS, { id: "b1", files: picks("V1.jpg", "V2.jpg"), from }), "b1");
    // Fetched again, not picked on this computer: no count of picked files.
    expect([leftovers.missing?.files.map((f) => f.from), leftovers.missing?.picked]).toEqual([[from, from], []]);
    leftovers = importBegun(leftovers, { id: "b2", files: [file("V1.jpg", 100, 999)], from });
    leftovers = fileJoined(leftovers, "b2", 0, "p_V1", nothingStored);
    expect(missingNames(leftovers)).toEqual(["V2.jpg"]);
    expect(missingDismissed(leftovers)).toBe(leftovers);
    expect(missingDismissed(leftovers, "v1").missing).toBeNull();
  });

  it("tells an import's refusals in pick order, whatever order they failed in", () => {
    let leftovers = importBegun(NO_LEFTOVERS, { id: "i1", files: picks("A", "B", "C") });
    leftovers = fileRefused(leftovers, "i1", 2, { code: "QMR-201", detail: "C" });
    leftovers = fileRefused(leftovers, "i1", 0, broken);
    expect(importEnded(leftovers, "i1").refused?.files.map((f) => [f.name, f.code])).toEqual([
      ["A", "QMR-202"],
      ["C", "QMR-201"],
    ]);
  });

  it("closes each note on its own: refusals by cause, and a failed save", () => {
    let leftovers = importBegun(NO_LEFTOVERS, { id: "i1", files: picks("A", "B", "C") });
    leftovers = fileRefused(leftovers, "i1", 0, broken);
    leftovers = fileRefused(leftovers, "i1", 1, { code: "QMR-203", detail: "B · full", albumFull: true });
    leftovers = albumUnsaved(importEnded(leftovers, "i1"), { code: "QMR-301", detail: "quota" });
    const closed = refusalsDismissed(leftovers, "QMR-203-full");
    expect(closed.refused?.files.map((f) => f.name)).toEqual(["A"]);
    expect(refusalsDismissed(closed, "QMR-202").refused).toBeNull();
    expect(leftovers.unsaved).toEqual({ code: "QMR-301", detail: "quota" });
  });
});
