import type { AutoSendEntry } from "@quilmora/domain";
import { describe, expect, it, vi } from "vitest";
import type { AutoBugDeps } from "../ports/bug-reports";
import type { ErrorJournal } from "../ports/error-journal";
import { buildAutoLog, buildAutoReport, sendAutoBugReport } from "./auto-bug-report";
import type { AutoBugRequest, BugEnvironment } from "./bug-report-schema";

const HOUR = 3_600_000;
const ENVIRONMENT: BugEnvironment = {
  appVersion: "1.3.0",
  platform: "linux",
  shellVersion: "1.3.0",
  browser: "Chrome 156",
  os: "Linux (x86_64)",
  lang: "vi",
  viewport: "1920x1080",
  theme: "dark",
  page: "/album/0123456789abcdef",
};

const JOURNAL: ErrorJournal = {
  lines: () => ['10:00:00 E Không lưu được "Cưới Lan" vào /home/an/x', "10:00:01 U TypeError: boom in Cưới Lan"],
  previousSession: () => ["--- phiên trước ---", "09:00:00 E [QMR-404] export Cưới Lan", "--- phiên này ---"],
  codes: () => ["QMR-404"],
};

function harness(overrides: Partial<AutoBugDeps> = {}) {
  let stored: unknown = null;
  let now = 1_800_000_000_000;
  const sent: AutoBugRequest[] = [];
  const ledger = {
    load: vi.fn(() => stored),
    save: vi.fn((entries: readonly AutoSendEntry[]) => {
      stored = entries;
    }),
  };
  const deps: AutoBugDeps = {
    enabled: () => true,
    gateway: { sendAuto: vi.fn(async (request: AutoBugRequest) => void sent.push(request)) },
    ledger,
    journal: JOURNAL,
    environment: () => ENVIRONMENT,
    privateNames: async () => ["Cưới Lan"],
    safeMode: () => false,
    now: () => now,
    ...overrides,
  };
  return { deps, sent, ledger, advance: (ms: number) => (now += ms), stored: () => stored };
}

describe("sendAutoBugReport", () => {
  it("reads and writes nothing while the setting is off", async () => {
    const { deps, ledger } = harness({ enabled: () => false });
    expect(await sendAutoBugReport(deps, { kind: "error", error: "TypeError: boom" })).toBe("off");
    expect(ledger.load).not.toHaveBeenCalled();
    expect(ledger.save).not.toHaveBeenCalled();
    expect(deps.gateway.sendAuto).not.toHaveBeenCalled();
  });

  it("sends a strictly cleaned report of this run", async () => {
    const { deps, sent } = harness({ safeMode: () => true });
    const error = "TypeError: boom in Cưới Lan | at saveAlbum (album-a1b2c3d4.js:1:2)";
    expect(await sendAutoBugReport(deps, { kind: "error", error })).toBe("sent");
    expect(sent).toEqual([
      {
        kind: "error",
        error: "TypeError: boom in [tên] | at saveAlbum (album-a1b2c3d4.js:1:2)",
        log: "10:00:00 E Không lưu được ‹…› vào [đường dẫn]\n10:00:01 U TypeError: boom in [tên]",
        context: {
          appVersion: "1.3.0",
          platform: "linux",
          shellVersion: "1.3.0",
          browser: "Chrome 156",
          os: "Linux (x86_64)",
          lang: "vi",
          page: "/album/:id",
          errorCodes: ["QMR-404"],
          safeMode: true,
        },
      },
    ]);
  });

  it("sends the same error once a day", async () => {
    const { deps, sent, advance } = harness();
    const send = () => sendAutoBugReport(deps, { kind: "error", error: "TypeError: boom 3" });
    expect(await send()).toBe("sent");
    advance(HOUR);
    expect(await send()).toBe("duplicate");
    advance(HOUR);
    expect(await send()).toBe("duplicate");
    advance(23 * HOUR);
    expect(await send()).toBe("sent");
    expect(sent).toHaveLength(2);
  });

  it("stops the sixth error of a day", async () => {
    const { deps, sent } = harness();
    const results = [];
    for (const n of ["a", "b", "c", "d", "e", "f"]) {
      results.push(await sendAutoBugReport(deps, { kind: "error", error: `Error: fault ${n}` }));
    }
    expect(results).toEqual(["sent", "sent", "sent", "sent", "sent", "daily_cap"]);
    expect(sent).toHaveLength(5);
  });

  it("leaves noise alone without a ledger entry", async () => {
    const { deps, ledger } = harness();
    for (const error of ["TypeError: Failed to fetch", "x"]) {
      expect(await sendAutoBugReport(deps, { kind: "error", error })).toBe("noise");
    }
    expect(ledger.save).not.toHaveBeenCalled();
  });

  it("keeps the entry of a failed send, so the error is not tried again that day", async () => {
    const { deps, stored } = harness({
      gateway: { sendAuto: vi.fn(async () => Promise.reject(new Error("503"))) },
    });
    expect(await sendAutoBugReport(deps, { kind: "error", error: "Error: boom" })).toBe("failed");
    expect(stored()).toEqual([{ sig: "Error: boom", at: expect.any(Number) }]);
    expect(await sendAutoBugReport(deps, { kind: "error", error: "Error: boom" })).toBe("duplicate");
  });

  it("lets only one of two faults arriving together send", async () => {
    const { deps, sent } = harness();
    const results = await Promise.all([
      sendAutoBugReport(deps, { kind: "error", error: "Error: boom 1" }),
      sendAutoBugReport(deps, { kind: "error", error: "Error: boom 2" }),
    ]);
    expect(results.sort()).toEqual(["duplicate", "sent"]);
    expect(sent).toHaveLength(1);
  });

  it("reads a damaged ledger as empty", async () => {
    const { deps, ledger } = harness();
    ledger.load.mockReturnValue([{ sig: 1 }, "x"]);
    expect(await sendAutoBugReport(deps, { kind: "error", error: "Error: boom" })).toBe("sent");
  });

  it("sends without the journal when the names to hide cannot be listed", async () => {
    const { deps, sent } = harness({ privateNames: () => Promise.reject(new Error("idb")) });
    expect(await sendAutoBugReport(deps, { kind: "error", error: 'Error: "Cưới Lan" broke' })).toBe("sent");
    expect(sent[0]?.log).toBe("");
    expect(sent[0]?.error).toBe("Error: ‹…› broke");
  });

  it("sends with the other rules only while nobody is signed in", async () => {
    const { deps, sent } = harness({ privateNames: async () => [] });
    expect(await sendAutoBugReport(deps, { kind: "error", error: "Error: boom" })).toBe("sent");
    expect(sent[0]?.log).toBe("10:00:00 E Không lưu được ‹…› vào [đường dẫn]\n10:00:01 U TypeError: boom in Cưới Lan");
  });
});

describe("buildAutoReport and buildAutoLog", () => {
  it("reports an abrupt end with the previous run's lines", () => {
    const request = buildAutoReport(
      { journal: JOURNAL, environment: ENVIRONMENT, safeMode: false },
      { kind: "crash", error: "AbruptEnd: app tắt đột ngột khi export" },
      ["Cưới Lan"],
    );
    expect(request.log).toBe("--- phiên trước ---\n09:00:00 E [QMR-404] export [tên]\n--- phiên này ---");
    expect(request.context).not.toHaveProperty("viewport");
  });

  it("cuts an error line to 600 characters", () => {
    const request = buildAutoReport(
      { journal: JOURNAL, environment: ENVIRONMENT, safeMode: false },
      { kind: "error", error: `Error: ${"w ".repeat(400)}` },
      [],
    );
    expect(request.error).toHaveLength(600);
    expect(request.error.endsWith("…")).toBe(true);
  });

  it("keeps the newest 20 lines and drops the oldest until the log fits in 8000 characters", () => {
    const lines = Array.from({ length: 30 }, (_, i) => `10:00:${String(i).padStart(2, "0")} E ${"z".repeat(500)}`);
    const log = buildAutoLog(lines, []).split("\n");
    expect(log).toHaveLength(19);
    expect(log.every((line) => line.length === 400)).toBe(true);
    expect(log.at(-1)?.startsWith("10:00:29 E ")).toBe(true);
  });
});
