import { AppError, CrashGuard, type AppWindow, type RunStateStore } from "@quilmora/application";
import type { CrashState } from "@quilmora/domain";
import { describe, expect, it, vi } from "vitest";
import type { CrashWatch } from "./crash-watch";
import { createSafeMode, watchAppWindow, watchImport } from "./safe-mode";

function looping(): { store: RunStateStore & { value: unknown }; watch: CrashWatch } {
  const store = {
    value: { runs: [], crashes: 2, lastCrashAt: 1, safeMode: true } as unknown,
    load: () => structuredClone(store.value),
    save: (state: unknown) => {
      store.value = state;
    },
  };
  const guard = new CrashGuard(store, "run", { now: () => 1000 });
  return { store, watch: { guard, start: guard.start(new Set()) } };
}

const busyOf = (store: { value: unknown }) => (store.value as CrashState).runs.find((r) => r.id === "run")?.busy;

function fakeWindow(): AppWindow & { calls: string[] } {
  const calls: string[] = [];
  return {
    calls,
    setExporting: (on) => calls.push(`exporting ${on}`),
    closeAnswered: () => calls.push("answered"),
    onCloseRequested: () => () => {},
    quit: async () => {
      calls.push("quit");
    },
    quitWithoutSaving: async () => {
      calls.push("quitWithoutSaving");
    },
    reload: async () => void calls.push("reload"),
    reloadWithoutSaving: async () => void calls.push("reloadWithoutSaving"),
    reloadAnswered: () => void calls.push("reloadAnswered"),
    reloadAsked: () => void calls.push("reloadAsked"),
  };
}

/** A departure with nothing pending: it goes at once. */
const leaveAtOnce = (go: () => Promise<boolean>) => go();

describe("safe mode control", () => {
  it("counts overlapping exports and ends one busy phase per end", () => {
    const { store, watch } = looping();
    const control = createSafeMode(watch, leaveAtOnce, vi.fn());
    const inner = fakeWindow();
    const window = watchAppWindow(inner, control, () => {});
    window.setExporting(true);
    window.setExporting(true);
    window.setExporting(false);
    expect(control.isExporting()).toBe(true);
    expect(busyOf(store)).toEqual(["export"]);
    window.setExporting(false);
    window.setExporting(false);
    expect(control.isExporting()).toBe(false);
    expect(busyOf(store)).toEqual([]);
    expect(inner.calls).toHaveLength(5);
  });

  it.each(["quit", "quitWithoutSaving"] as const)("marks the run clean before %s", async (how) => {
    const order: string[] = [];
    const inner = fakeWindow();
    const window = watchAppWindow(inner, createSafeMode(null, leaveAtOnce, vi.fn()), () => order.push("clean"));
    await window[how]();
    expect([...order, ...inner.calls]).toEqual(["clean", how]);
  });

  it("turns off only after pending work is saved, then reloads into a normal start", async () => {
    const { store, watch } = looping();
    const reload = vi.fn();
    let saved = false;
    const control = createSafeMode(
      watch,
      async (go) => {
        if (!saved) throw new AppError("QMR-224");
        return go();
      },
      reload,
    );
    expect(control.on).toBe(true);
    await expect(control.turnOff()).rejects.toMatchObject({ code: "QMR-224" });
    expect(reload).not.toHaveBeenCalled();
    expect(store.value).toMatchObject({ safeMode: true, crashes: 2 });
    saved = true;
    await control.turnOff();
    expect(reload).toHaveBeenCalledOnce();
    expect(store.value).toMatchObject({ safeMode: false, crashes: 0 });
    const next = new CrashGuard(store, "next", { now: () => 2000 });
    expect(next.start(new Set()).safeMode).toBe(false);
  });

  it("without a watch is off and still counts exports", () => {
    const control = createSafeMode(null, leaveAtOnce, vi.fn());
    watchAppWindow(fakeWindow(), control, () => {}).setExporting(true);
    expect(control.on).toBe(false);
    expect(control.isExporting()).toBe(true);
  });
});

describe("watchImport", () => {
  it("makes one import phase of a burst, ended when the last call settles, failures included", async () => {
    const { store, watch } = looping();
    const control = createSafeMode(watch, leaveAtOnce, vi.fn());
    const pending: { resolve: () => void; reject: (e: Error) => void }[] = [];
    const imports = watchImport(
      (name: string) =>
        new Promise<string>((resolve, reject) => pending.push({ resolve: () => resolve(name), reject })),
      control,
    );
    const a = imports("a");
    const b = imports("b").catch(() => "failed");
    expect(busyOf(store)).toEqual(["import"]);
    pending[0]?.resolve();
    await expect(a).resolves.toBe("a");
    expect(busyOf(store)).toEqual(["import"]);
    pending[1]?.reject(new Error("unreadable"));
    await expect(b).resolves.toBe("failed");
    expect(busyOf(store)).toEqual([]);
  });
});
