import { describe, expect, it, vi } from "vitest";
import { AppError } from "../errors/app-error";
import { PendingWork } from "../pending-work/pending-work";
import { AppUpdateService, updateNotes, updatePercent, updateVisible } from "./app-update";
import type { AppUpdatePort, AppUpdateStatus } from "./app-update";

const LATEST = { version: "1.4.0", notesVi: ["a", "b", "c", "d", "e", "f"], notesEn: [], size: 10 };
const status = (state: AppUpdateStatus["state"], latest: AppUpdateStatus["latest"]): AppUpdateStatus => ({
  state,
  current: "1.3.0",
  manual: false,
  latest,
  progress: null,
  error: null,
});

function port(overrides: Partial<AppUpdatePort> = {}): AppUpdatePort {
  return {
    supported: true,
    status: async () => status("idle", null),
    check: async () => status("idle", null),
    start: async () => {},
    apply: vi.fn(async () => {}),
    ...overrides,
  };
}

describe("update display rules", () => {
  it.each([
    ["idle", LATEST, false],
    ["error", null, false],
    ["ready", LATEST, true],
    ["downloading", LATEST, true],
  ] as const)("a %s status with latest %j is visible: %s", (state, latest, visible) => {
    expect(updateVisible(status(state, latest))).toBe(visible);
  });

  it.each([
    [{ done: 3, total: 0 }, 0],
    [{ done: 150, total: 100 }, 100],
    [{ done: 1, total: 3 }, 33],
    [null, 0],
  ])("percent of %j is %i", (progress, percent) => {
    expect(updatePercent(progress)).toBe(percent);
  });

  it("falls back to the other language's notes, four lines at most", () => {
    expect(updateNotes(LATEST, "en")).toEqual(["a", "b", "c", "d"]);
  });
});

describe("AppUpdateService and PendingWork", () => {
  it("refuses to apply with QMR-224 while a save keeps failing, and never asks the shell", async () => {
    const work = new PendingWork();
    work.register({ flush: async () => Promise.reject(new Error("disk")), hasUnsaved: () => true });
    const shell = port();
    const service = new AppUpdateService(shell, work);
    await expect(service.apply(false)).rejects.toMatchObject({ code: "QMR-224" });
    expect(shell.apply).not.toHaveBeenCalled();
    await service.apply(true);
    expect(shell.apply).toHaveBeenCalledOnce();
  });

  it("saves everything before applying, and an item removed is not asked", async () => {
    const work = new PendingWork();
    let unsaved = true;
    work.register({ flush: async () => void (unsaved = false), hasUnsaved: () => unsaved });
    const remove = work.register({ flush: async () => Promise.reject(new Error("x")), hasUnsaved: () => true });
    remove();
    await new AppUpdateService(port(), work).apply(false);
    expect(unsaved).toBe(false);
  });

  it("lets the work held for a restart the shell refused go on", async () => {
    const work = new PendingWork();
    let resumed = false;
    work.register({ flush: async () => undefined, hasUnsaved: () => false, resume: () => void (resumed = true) });
    const refusing = port({ apply: async () => Promise.reject(new Error("spawn")) });
    await expect(new AppUpdateService(refusing, work).apply(false)).rejects.toMatchObject({ code: "QMR-221" });
    expect(resumed).toBe(true);
  });

  it("gives failures their codes and keeps an AppError's own", async () => {
    const failing = port({
      start: async () => Promise.reject(new Error("409")),
      apply: async () => Promise.reject(new Error("spawn")),
    });
    const service = new AppUpdateService(failing, new PendingWork());
    await expect(service.download()).rejects.toMatchObject({ code: "QMR-220" });
    await expect(service.apply(true)).rejects.toMatchObject({ code: "QMR-221" });
    const coded = new AppUpdateService(
      port({ apply: async () => Promise.reject(new AppError("QMR-501")) }),
      new PendingWork(),
    );
    await expect(coded.apply(true)).rejects.toMatchObject({ code: "QMR-501" });
  });
});

describe("the wish to restart", () => {
  const ready = status("ready", LATEST);

  it("comes with the user's download and goes with a download or a restart that fails", async () => {
    let startFails = false;
    const shell = port({
      start: async () => {
        if (startFails) throw new Error("409");
      },
      apply: vi.fn(async () => Promise.reject(new Error("spawn"))),
    });
    const service = new AppUpdateService(shell, new PendingWork());
    expect(service.restartDue(ready)).toBe(false);

    await service.download();
    expect(service.restartDue(ready)).toBe(true);
    expect(service.restartDue(status("downloading", LATEST))).toBe(false);
    expect(service.restartDue({ ...ready, manual: true })).toBe(false);

    await expect(service.apply(false)).rejects.toMatchObject({ code: "QMR-221" });
    expect(service.restarting).toBe(false);
    expect(service.restartDue(ready)).toBe(false);

    await service.download();
    startFails = true;
    await expect(service.download()).rejects.toMatchObject({ code: "QMR-220" });
    expect(service.restartDue(ready)).toBe(false);
  });

  it("runs one restart at a time", async () => {
    let finish!: () => void;
    const shell = port({ apply: vi.fn(() => new Promise<void>((resolve) => (finish = resolve))) });
    const service = new AppUpdateService(shell, new PendingWork());
    await service.download();
    const first = service.apply(false);
    expect(service.restarting).toBe(true);
    expect(service.restartDue(ready)).toBe(false);
    await service.apply(false);
    await Promise.resolve();
    finish();
    await first;
    expect(shell.apply).toHaveBeenCalledOnce();
  });
});
