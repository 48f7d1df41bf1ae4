import {
  BUSY_MAX,
  emptyCrashState,
  endBusy,
  leaveSafeMode,
  settleRuns,
  type BusyPhase,
  type CrashState,
  type RunRecord,
} from "@quilmora/domain";
import type { Clock } from "../ports/clock";
import type { RunStateStore } from "./crash-ports";
import { crashStateSchema } from "./run-state-schema";

export interface CrashStart {
  readonly safeMode: boolean;
  /** The runs just classified as crashes, oldest first. */
  readonly crashed: readonly RunRecord[];
}

/**
 * Keeps this run's entry in the shared ledger of runs. Every change reads the ledger again before writing it,
 * because other tabs write the same record.
 */
export class CrashGuard {
  #safeMode = false;
  #started = false;

  constructor(
    private readonly store: RunStateStore,
    private readonly runId: string,
    private readonly clock: Clock,
  ) {}

  get safeMode(): boolean {
    return this.#safeMode;
  }

  /** `liveIds`: the runs that other live pages hold. */
  start(liveIds: ReadonlySet<string>): CrashStart {
    const settled = settleRuns(this.#read(), (id) => liveIds.has(id) && id !== this.runId);
    this.#safeMode = settled.state.safeMode;
    this.#write(settled.state);
    this.#started = true;
    this.#update((run) => run);
    return { safeMode: this.#safeMode, crashed: settled.crashed };
  }

  begin(phase: BusyPhase): () => void {
    this.#update((run) => ({ ...run, busy: [...run.busy, phase].slice(-BUSY_MAX), clean: false }));
    let done = false;
    return () => {
      if (done) return;
      done = true;
      this.#update((run) => ({ ...run, busy: endBusy(run.busy, phase) }));
    };
  }

  heartbeat(): void {
    this.#update((run) => run);
  }

  markClean(): void {
    this.#update((run) => ({ ...run, clean: true }));
  }

  /** Back from the browser's page cache. */
  resume(): void {
    this.#update((run) => ({ ...run, clean: false }));
  }

  /** The user's choice; takes effect at the next start. */
  turnOff(): void {
    this.#write(leaveSafeMode(this.#read()));
    this.#safeMode = false;
  }

  #read(): CrashState {
    try {
      const parsed = crashStateSchema.safeParse(this.store.load());
      return parsed.success ? parsed.data : emptyCrashState;
    } catch {
      return emptyCrashState;
    }
  }

  #write(state: CrashState): void {
    try {
      this.store.save(state);
    } catch {
      // Without storage no loop is detected; the page runs on.
    }
  }

  #update(change: (run: RunRecord) => RunRecord): void {
    if (!this.#started) return;
    const state = this.#read();
    const now = this.clock.now();
    const own = state.runs.find((run) => run.id === this.runId) ?? {
      id: this.runId,
      startedAt: now,
      aliveAt: now,
      busy: [],
      clean: false,
      safe: this.#safeMode,
    };
    const others = state.runs.filter((run) => run.id !== this.runId);
    this.#write({ ...state, runs: [...others, change({ ...own, aliveAt: now })] });
  }
}
