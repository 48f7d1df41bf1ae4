import { describe, expect, it } from "vitest";
import { emptyCrashState, endBusy, leaveSafeMode, settleRuns, type CrashState, type RunRecord } from "./crash-loop";

const MIN = 60_000;

function run(id: string, startedAt: number, aliveAt: number, over: Partial<RunRecord> = {}): RunRecord {
  return { id, startedAt, aliveAt, busy: ["export"], clean: false, safe: false, ...over };
}

function settleAll(runs: RunRecord[], from: CrashState = emptyCrashState) {
  return settleRuns({ ...from, runs }, () => false);
}

describe("settleRuns", () => {
  it("turns safe mode on after two busy unclean ends within the hour", () => {
    const first = settleAll([run("a", 0, MIN)]);
    expect(first.state).toMatchObject({ crashes: 1, safeMode: false, runs: [] });
    const second = settleAll([run("b", 10 * MIN, 21 * MIN)], first.state);
    expect(second.state).toMatchObject({ crashes: 2, lastCrashAt: 21 * MIN, safeMode: true });
    expect(second.crashed.map((r) => r.id)).toEqual(["b"]);
  });

  it("starts the count again when crashes are more than an hour apart", () => {
    const { state } = settleAll([run("b", 62 * MIN, 62 * MIN), run("a", 0, MIN)]);
    expect(state).toMatchObject({ crashes: 1, safeMode: false });
  });

  it("orders ended runs by when they were last alive", () => {
    const { crashed } = settleAll([run("late", 0, 30 * MIN), run("early", 0, 5 * MIN)]);
    expect(crashed.map((r) => r.id)).toEqual(["early", "late"]);
  });

  it.each([
    ["a calm run of 90 s ends safe mode", run("c", 0, 90_000, { busy: [] }), 0, false],
    ["a calm run of 30 s changes nothing", run("c", 0, 30_000, { busy: [] }), 2, true],
    ["a clean end while busy is calm", run("c", 0, 90_000, { clean: true }), 0, false],
    ["an idle unclean close is calm", run("c", 0, 90_000, { busy: [] }), 0, false],
  ])("%s", (_name, ended, crashes, safeMode) => {
    const looping: CrashState = { runs: [], crashes: 2, lastCrashAt: 1, safeMode: true };
    expect(settleAll([ended], looping).state).toMatchObject({ crashes, safeMode });
  });

  it("keeps runs whose page is still alive, unclassified", () => {
    const live = run("live", 0, MIN);
    const result = settleRuns({ ...emptyCrashState, runs: [live, run("gone", 0, MIN)] }, (id) => id === "live");
    expect(result.state.runs).toEqual([live]);
    expect(result.crashed.map((r) => r.id)).toEqual(["gone"]);
  });
});

describe("leaveSafeMode and endBusy", () => {
  it("clears the loop but keeps the runs", () => {
    const runs = [run("a", 0, 1)];
    expect(leaveSafeMode({ runs, crashes: 3, lastCrashAt: 9, safeMode: true })).toEqual({
      runs,
      crashes: 0,
      lastCrashAt: 0,
      safeMode: false,
    });
  });

  it("removes one entry of the phase only", () => {
    expect(endBusy(["import", "export", "import"], "import")).toEqual(["export", "import"]);
    expect(endBusy(["export"], "import")).toEqual(["export"]);
  });
});
