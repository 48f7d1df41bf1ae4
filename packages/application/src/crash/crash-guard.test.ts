import { emptyCrashState, type CrashState, type RunRecord } from "@quilmora/domain";
import { describe, expect, it } from "vitest";
import { CrashGuard } from "./crash-guard";
import type { RunStateStore } from "./crash-ports";

class MemoryStore implements RunStateStore {
  value: unknown = null;
  load(): unknown {
    return this.value === null ? null : JSON.parse(JSON.stringify(this.value));
  }
  save(state: unknown): void {
    this.value = state;
  }
  get state(): CrashState {
    return this.value as CrashState;
  }
}

const MIN = 60_000;

function clockAt(start: number) {
  const clock = { ms: start, now: () => clock.ms };
  return clock;
}

function startRun(store: RunStateStore, id: string, at: number, live: string[] = []) {
  const clock = clockAt(at);
  const guard = new CrashGuard(store, id, clock);
  return { guard, clock, start: guard.start(new Set(live)) };
}

function own(store: MemoryStore, id: string): RunRecord | undefined {
  return store.state.runs.find((run) => run.id === id);
}

describe("CrashGuard", () => {
  it("starts in safe mode after two runs die while exporting 20 minutes apart", () => {
    const store = new MemoryStore();
    const first = startRun(store, "r1", 0);
    first.guard.begin("export");
    const second = startRun(store, "r2", 20 * MIN);
    expect(second.start).toEqual({ safeMode: false, crashed: [expect.objectContaining({ id: "r1" })] });
    second.guard.begin("export");
    second.clock.ms += MIN;
    second.guard.heartbeat();
    const third = startRun(store, "r3", 22 * MIN);
    expect(third.start.safeMode).toBe(true);
    expect(third.start.crashed.map((r) => r.id)).toEqual(["r2"]);
    expect(third.guard.safeMode).toBe(true);
    expect(own(store, "r3")).toMatchObject({ safe: true, busy: [], clean: false });
  });

  it("does not classify a run whose page is alive", () => {
    const store = new MemoryStore();
    startRun(store, "first", 0).guard.begin("import");
    const second = startRun(store, "second", MIN, ["first", "second"]);
    expect(second.start.crashed).toEqual([]);
    expect(store.state.runs.map((r) => r.id)).toEqual(["first", "second"]);
  });

  it("counts busy phases and ends each once", () => {
    const store = new MemoryStore();
    const { guard } = startRun(store, "r", 0);
    const one = guard.begin("import");
    guard.begin("import");
    one();
    one();
    expect(own(store, "r")?.busy).toEqual(["import"]);
  });

  it("marks clean on leaving and unclean on return or new work", () => {
    const store = new MemoryStore();
    const { guard } = startRun(store, "r", 0);
    guard.markClean();
    expect(own(store, "r")?.clean).toBe(true);
    guard.resume();
    expect(own(store, "r")?.clean).toBe(false);
    guard.markClean();
    guard.begin("export");
    expect(own(store, "r")?.clean).toBe(false);
  });

  it("writes nothing before start, except turning safe mode off", () => {
    const store = new MemoryStore();
    const guard = new CrashGuard(store, "r", clockAt(0));
    guard.begin("export");
    guard.heartbeat();
    expect(store.value).toBeNull();
    store.value = { ...emptyCrashState, crashes: 2, lastCrashAt: 5, safeMode: true };
    guard.turnOff();
    expect(store.state).toEqual(emptyCrashState);
  });

  it("turning off keeps this run's entry and clears the loop for the next start", () => {
    const store = new MemoryStore();
    store.value = { ...emptyCrashState, crashes: 2, lastCrashAt: 5, safeMode: true };
    const { guard, start } = startRun(store, "r", 10);
    expect(start.safeMode).toBe(true);
    guard.turnOff();
    expect(guard.safeMode).toBe(false);
    expect(store.state).toMatchObject({ crashes: 0, safeMode: false, runs: [expect.objectContaining({ id: "r" })] });
    guard.markClean();
    expect(startRun(store, "next", MIN).start.safeMode).toBe(false);
  });

  const tooMany = Array.from({ length: 51 }, (_, i) => ({
    id: `r${i}`,
    startedAt: 0,
    aliveAt: 0,
    busy: ["export"],
    clean: false,
    safe: false,
  }));
  it.each([
    ["51 runs", { ...emptyCrashState, crashes: 1, lastCrashAt: 0, runs: tooMany }],
    ["an unknown phase", { ...emptyCrashState, crashes: 1, runs: [{ ...tooMany[0], busy: ["print"] }] }],
    ["a negative count", { ...emptyCrashState, crashes: -1 }],
    ["text", "not a ledger"],
  ])("reads a ledger with %s as empty", (_name, stored) => {
    const store = new MemoryStore();
    store.value = stored;
    const { start } = startRun(store, "r", 0);
    expect(start).toEqual({ safeMode: false, crashed: [] });
    expect(store.state.runs.map((r) => r.id)).toEqual(["r"]);
  });

  it("runs on when the store fails", () => {
    const broken: RunStateStore = {
      load: () => {
        throw new Error("blocked");
      },
      save: () => {
        throw new Error("full");
      },
    };
    const { guard, start } = startRun(broken, "r", 0);
    expect(start.safeMode).toBe(false);
    expect(() => guard.begin("export")()).not.toThrow();
  });
});
