/** Heavy work in progress; a run that dies during one of these counts as a crash. */
export const BUSY_PHASES = ["startup", "open-album", "import", "export"] as const;
export type BusyPhase = (typeof BUSY_PHASES)[number];

export const CRASH_LOOP_COUNT = 2;
export const CRASH_WINDOW_MS = 3_600_000;
export const CLEAN_SESSION_MIN_MS = 60_000;
export const HEARTBEAT_MS = 20_000;
export const STARTUP_BUSY_MS = 10_000;
export const RUN_STATE_KEY = "quilmora.run.v1";
export const RUN_ID_MAX = 80;
export const RUNS_MAX = 50;
export const BUSY_MAX = 50;

/** One opening of the page, as last seen alive. */
export interface RunRecord {
  readonly id: string;
  readonly startedAt: number;
  readonly aliveAt: number;
  /** Counted: two imports at once are two entries. */
  readonly busy: readonly BusyPhase[];
  readonly clean: boolean;
  readonly safe: boolean;
}

/** The runs not yet classified, and the crash count so far. */
export interface CrashState {
  readonly runs: readonly RunRecord[];
  readonly crashes: number;
  readonly lastCrashAt: number;
  readonly safeMode: boolean;
}

export const emptyCrashState: CrashState = { runs: [], crashes: 0, lastCrashAt: 0, safeMode: false };

export interface SettledRuns {
  readonly state: CrashState;
  /** Oldest first. */
  readonly crashed: readonly RunRecord[];
}

/**
 * Classifies every run whose page is gone. A run that did not end cleanly while busy is a crash; two crashes at
 * most an hour apart turn safe mode on, and a calm run of a minute or more turns it off again.
 */
export function settleRuns(state: CrashState, isAlive: (id: string) => boolean): SettledRuns {
  const ended = state.runs.filter((run) => !isAlive(run.id)).sort((a, b) => a.aliveAt - b.aliveAt);
  let { crashes, lastCrashAt, safeMode } = state;
  const crashed: RunRecord[] = [];
  for (const run of ended) {
    if (!run.clean && run.busy.length > 0) {
      crashes = crashes > 0 && run.aliveAt - lastCrashAt <= CRASH_WINDOW_MS ? crashes + 1 : 1;
      lastCrashAt = run.aliveAt;
      crashed.push(run);
      if (crashes >= CRASH_LOOP_COUNT) safeMode = true;
    } else if (run.aliveAt - run.startedAt >= CLEAN_SESSION_MIN_MS) {
      crashes = 0;
      safeMode = false;
    }
  }
  return { state: { runs: state.runs.filter((run) => isAlive(run.id)), crashes, lastCrashAt, safeMode }, crashed };
}

export function leaveSafeMode(state: CrashState): CrashState {
  return { ...state, safeMode: false, crashes: 0, lastCrashAt: 0 };
}

/** Removes one entry of the phase, the first. */
export function endBusy(busy: readonly BusyPhase[], phase: BusyPhase): BusyPhase[] {
  const at = busy.indexOf(phase);
  return at < 0 ? [...busy] : [...busy.slice(0, at), ...busy.slice(at + 1)];
}
