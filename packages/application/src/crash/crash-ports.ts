import type { BusyPhase } from "@quilmora/domain";

/** Where the ledger of runs is kept; `load` gives whatever is stored, of any shape. */
export interface RunStateStore {
  load(): unknown;
  save(state: unknown): void;
}

/** Safe mode as the rest of the page sees it. */
export interface SafeModeControl {
  /** This run is in safe mode; fixed at start. */
  readonly on: boolean;
  isExporting(): boolean;
  /** Starts a busy phase; the operation given back ends it. */
  begin(phase: BusyPhase): () => void;
  /** Saves pending work, clears the crash count and reloads; fails, changing nothing, when work stays unsaved. */
  turnOff(): Promise<void>;
}
