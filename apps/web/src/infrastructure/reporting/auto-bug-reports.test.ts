import type { AutoBugDeps, AutoBugRequest, AutoSendResult } from "@quilmora/application";
import { describe, expect, it, vi } from "vitest";
import {
  AUTO_SENT_KEY,
  CRASH_REPORT_DELAY_MS,
  crashToReport,
  localAutoSendLedger,
  startAutoBugReports,
} from "./auto-bug-reports";
import { LocalKeyValue, type KeyValueStorage } from "../storage/key-value";

function memoryStorage(): KeyValueStorage & { data: Map<string, string> } {
  const data = new Map<string, string>();
  return {
    data,
    getItem: (key) => data.get(key) ?? null,
    setItem: (key, value) => void data.set(key, value),
    removeItem: (key) => void data.delete(key),
  };
}

const blocked: KeyValueStorage = {
  getItem: () => {
    throw new DOMException("blocked", "SecurityError");
  },
  setItem: () => {
    throw new DOMException("blocked", "SecurityError");
  },
  removeItem: () => undefined,
};

describe("localAutoSendLedger", () => {
  it("stores the ledger under its key and reads a damaged value as nothing", () => {
    const storage = memoryStorage();
    const ledger = localAutoSendLedger(new LocalKeyValue(() => storage));
    expect(ledger.load()).toBeNull();
    ledger.save([{ sig: "A", at: 1 }]);
    expect(JSON.parse(storage.data.get(AUTO_SENT_KEY) ?? "")).toEqual([{ sig: "A", at: 1 }]);
    storage.data.set(AUTO_SENT_KEY, "{broken");
    expect(localAutoSendLedger(new LocalKeyValue(() => storage)).load()).toBeNull();
  });

  it("keeps the limits for the run when storage is blocked or full", () => {
    for (const storage of [blocked, { ...memoryStorage(), setItem: blocked.setItem }]) {
      const ledger = localAutoSendLedger(new LocalKeyValue(() => storage));
      ledger.save([{ sig: "A", at: 1 }]);
      expect(ledger.load()).toEqual([{ sig: "A", at: 1 }]);
    }
  });

  it("counts what another tab stored as well as this run's entries", () => {
    const storage = memoryStorage();
    const ledger = localAutoSendLedger(new LocalKeyValue(() => storage));
    ledger.save([{ sig: "A", at: 1 }]);
    storage.data.set(AUTO_SENT_KEY, JSON.stringify([{ sig: "B", at: 2 }]));
    expect(ledger.load()).toEqual([
      { sig: "A", at: 1 },
      { sig: "B", at: 2 },
    ]);
  });
});

describe("crashToReport", () => {
  const crashed = (busy: string[], safeMode = false) => ({ safeMode, crashed: [{ busy: ["startup"] }, { busy }] });

  it.each([
    ["no watch", null, false, false, null],
    ["no crash", { safeMode: false, crashed: [] }, false, false, null],
    ["on the web, always", crashed(["import", "export"]), false, false, "AbruptEnd: app tắt đột ngột khi export"],
    ["a run without a phase", crashed([]), false, false, "AbruptEnd: app tắt đột ngột khi unknown"],
    ["on the desktop without errors or safe mode", crashed(["export"]), true, false, null],
    ["on the desktop after errors", crashed(["export"]), true, true, "AbruptEnd: app tắt đột ngột khi export"],
    [
      "on the desktop in safe mode",
      crashed(["open-album"], true),
      true,
      false,
      "AbruptEnd: app tắt đột ngột khi open-album",
    ],
  ])("%s", (_case, start, desktop, hadErrors, line) => {
    expect(crashToReport(start, desktop, hadErrors)).toBe(line);
  });
});

describe("startAutoBugReports", () => {
  function deps(previous: string[]): { deps: AutoBugDeps; sent: AutoBugRequest[] } {
    const sent: AutoBugRequest[] = [];
    const storage = memoryStorage();
    return {
      sent,
      deps: {
        enabled: () => true,
        gateway: { sendAuto: async (request) => void sent.push(request) },
        ledger: localAutoSendLedger(new LocalKeyValue(() => storage)),
        journal: { lines: () => [], previousSession: () => previous, codes: () => [] },
        environment: () => ({
          appVersion: "1.3.0",
          platform: "linux",
          browser: "Chrome 156",
          os: "Linux (x86_64)",
          lang: "vi",
          viewport: "1x1",
          theme: "light",
          page: "/",
        }),
        privateNames: async () => [],
        safeMode: () => false,
        now: () => 1_800_000_000_000,
      },
    };
  }

  it("reports early and later faults, and an abrupt end of the previous run after the delay", async () => {
    const previous = ["--- phiên trước ---", "09:00:00 E [QMR-404] xuất lỗi", "--- phiên này ---"];
    const { deps: autoDeps, sent } = deps(previous);
    let listener: ((text: string) => void) | null = null;
    const timers: { run: () => void; ms: number }[] = [];
    const results: AutoSendResult[] = [];
    const done = vi.fn((result: AutoSendResult) => results.push(result));
    startAutoBugReports(autoDeps, {
      onFault: (fn) => {
        listener = fn;
        fn("Error: early fault");
      },
      start: { safeMode: false, crashed: [{ busy: ["startup", "export"] }] },
      desktop: true,
      done,
      setTimer: (run, ms) => void timers.push({ run, ms }),
    });
    (listener as ((text: string) => void) | null)?.("TypeError: later fault");
    await vi.waitFor(() => expect(done).toHaveBeenCalledTimes(2), { timeout: 30_000 });
    expect(timers.map((timer) => timer.ms)).toEqual([CRASH_REPORT_DELAY_MS]);

    timers[0]?.run();
    await vi.waitFor(() => expect(done).toHaveBeenCalledTimes(3), { timeout: 30_000 });
    expect(results).toEqual(["sent", "sent", "sent"]);
    expect(sent.map((request) => [request.kind, request.error])).toEqual([
      ["error", "Error: early fault"],
      ["error", "TypeError: later fault"],
      ["crash", "AbruptEnd: app tắt đột ngột khi export"],
    ]);
    expect(sent[2]?.log).toBe(previous.join("\n"));
  });

  it("sets no timer on the desktop when the previous run logged no error", () => {
    const setTimer = vi.fn();
    startAutoBugReports(deps([]).deps, {
      onFault: () => undefined,
      start: { safeMode: false, crashed: [{ busy: ["export"] }] },
      desktop: true,
      setTimer,
    });
    expect(setTimer).not.toHaveBeenCalled();
  });
});
