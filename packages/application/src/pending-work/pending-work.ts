import { AppError } from "../errors/app-error";

/** A place that holds unsaved work, such as an open album. */
export interface PendingWorkItem {
  /** Saves what waits; never fails: a failure shows in `hasUnsaved`. */
  flush(): Promise<void>;
  hasUnsaved(): boolean;
  /** A save of its own is still being written (it counts as saved only once written). */
  isSaving?(): boolean;
}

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

  /** Saves everything at once; fails with QMR-224 when anything is still unsaved afterwards. */
  async flushAll(): Promise<void> {
    const items = [...this.#items];
    await Promise.allSettled(items.map((item) => item.flush()));
    if (items.some((item) => item.hasUnsaved())) throw new AppError("QMR-224");
  }
}
