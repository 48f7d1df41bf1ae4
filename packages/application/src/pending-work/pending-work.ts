import { AppError } from "../errors/app-error";

/** A place that holds unsaved work, such as an open album, or work that runs, such as an import. */
export interface PendingWorkItem {
  /** Saves what waits (work that runs starts no more and ends what it started); never fails: see `hasUnsaved`. */
  flush(): Promise<void>;
  hasUnsaved(): boolean;
  /** A save of its own is still being written (it counts as saved only once written). */
  isSaving?(): boolean;
  /**
   * Its last save failed. Without it, work left unsaved after a flush counts as failed; with it, work left unsaved
   * by a save that worked is an edit made while it saved, which the next round saves.
   */
  saveFailed?(): boolean;
  /** The departure its flush was for did not go ahead: work that stopped starting more goes on. */
  resume?(): void;
  /** How many photos it still finishes before the departure can go (an import's running files). */
  finishing?(): number;
}

/** How the page is being left: the window closing, the page reloading, or the program restarting. */
export type DepartureKind = "close" | "reload" | "restart";

/** A departure waiting for its pending work, as the screen tells it. */
export interface Departure {
  readonly kind: DepartureKind;
  /** Photos being finished before it goes; 0 while it only saves. */
  readonly finishing: number;
}

/**
 * What stands when asked is saved, then once more what arrived while that was written (such as the photos an
 * import finished while it stopped): edits that keep coming after that are no failure, and the departure goes on.
 */
const FLUSH_ROUNDS = 2;

/**
 * The register of the work that must be saved, or brought to a stop, before the page is left: the program closing
 * or restarting into an update, the page reloading.
 */
export class PendingWork {
  readonly #items = new Set<PendingWorkItem>();
  readonly #listeners = new Set<() => void>();
  /** The departures under way, the latest last. */
  readonly #departing: DepartureKind[] = [];
  #departure: Departure | null = null;

  /** Returns the function that removes the item again. */
  register(item: PendingWorkItem): () => void {
    this.#items.add(item);
    return () => {
      this.#items.delete(item);
      this.changed();
    };
  }

  /** Anything unsaved or still being written: a page torn down now would lose it. */
  hasPending(): boolean {
    return [...this.#items].some((item) => item.hasUnsaved() || item.isSaving?.() === true);
  }

  /**
   * Leaves the page by `go`, which tells whether it went (false: the user stayed, a restart did not happen). All
   * pending work is saved first, work that runs starting no more and finishing what it started, and again what was
   * edited meanwhile; a save that failed and left work unsaved refuses the departure with QMR-224 before `go` is
   * called. A departure that does not go ahead, refused or failed, lets the work that runs go on.
   */
  async depart(kind: DepartureKind, go: () => Promise<boolean>): Promise<boolean> {
    this.#departing.push(kind);
    this.changed();
    let went = false;
    try {
      await this.#flushAll();
      went = await go();
      return went;
    } finally {
      this.#departing.splice(this.#departing.lastIndexOf(kind), 1);
      if (!went && this.#departing.length === 0) for (const item of [...this.#items]) item.resume?.();
      this.changed();
    }
  }

  /** The departure under way, as the screen tells it; the same value until it changes. */
  departure(): Departure | null {
    return this.#departure;
  }

  /** Tells `listener` when a departure starts, ends, or its work finishes a photo; returns what stops telling. */
  subscribe(listener: () => void): () => void {
    this.#listeners.add(listener);
    return () => void this.#listeners.delete(listener);
  }

  /** An item's `finishing` count changed. */
  changed(): void {
    const kind = this.#departing.at(-1);
    const finishing = [...this.#items].reduce((sum, item) => sum + (item.finishing?.() ?? 0), 0);
    const was = this.#departure;
    const next = kind ? { kind, finishing } : null;
    if (was?.kind === next?.kind && was?.finishing === next?.finishing) return;
    this.#departure = next;
    for (const listener of [...this.#listeners]) listener();
  }

  async #flushAll(): Promise<void> {
    for (let round = 1; round <= FLUSH_ROUNDS; round += 1) {
      const items = [...this.#items];
      await Promise.allSettled(items.map((item) => item.flush()));
      const unsaved = items.filter((item) => item.hasUnsaved());
      if (unsaved.length === 0) return;
      if (unsaved.some((item) => item.saveFailed?.() ?? true)) throw new AppError("QMR-224");
    }
  }
}
