import { AppError } from "../errors/app-error";

/** A place that holds unsaved work, such as an open album. */
export interface PendingWorkItem {
  /** Saves what waits; never fails: a failure shows in `hasUnsaved`. */
  flush(): Promise<void>;
  hasUnsaved(): boolean;
  /** A save of its own is still being written (it counts as saved only once written). */
  isSaving?(): boolean;
  /**
   * Its last save failed. Without it, work left unsaved after a flush counts as failed; with it, work left unsaved
   * by a save that worked is an edit made while it saved, which the next round saves.
   */
  saveFailed?(): boolean;
}

/**
 * What stands when asked is saved, then once more what arrived while that was written (such as the photos an
 * import finished while it stopped): edits that keep coming after that are no failure, and the departure goes on.
 */
const FLUSH_ROUNDS = 2;

/** The register of unsaved work that must be saved before the program restarts into an update or closes. */
export class PendingWork {
  readonly #items = new Set<PendingWorkItem>();

  /** Returns the function that removes the item again. */
  register(item: PendingWorkItem): () => void {
    this.#items.add(item);
    return () => {
      this.#items.delete(item);
    };
  }

  /** Anything unsaved or still being written: a page torn down now would lose it. */
  hasPending(): boolean {
    return [...this.#items].some((item) => item.hasUnsaved() || item.isSaving?.() === true);
  }

  /**
   * Saves everything at once, and again what was edited meanwhile; fails with QMR-224 only when a save failed and
   * left work unsaved.
   */
  async flushAll(): Promise<void> {
    for (let round = 1; round <= FLUSH_ROUNDS; round += 1) {
      const items = [...this.#items];
      await Promise.allSettled(items.map((item) => item.flush()));
      const unsaved = items.filter((item) => item.hasUnsaved());
      if (unsaved.length === 0) return;
      if (unsaved.some((item) => item.saveFailed?.() ?? true)) throw new AppError("QMR-224");
    }
  }
}
