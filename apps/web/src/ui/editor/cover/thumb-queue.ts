/** Where the queue gets its frames and its clock; the page's by default, a test's own in tests. */
export interface FrameClock {
  requestFrame(run: () => void): void;
  now(): number;
}

const pageClock: FrameClock = {
  requestFrame: (run) => void requestAnimationFrame(run),
  now: () => performance.now(),
};

/** Work of one frame: no job starts once this much time has passed, so scrolling stays smooth. */
export const FRAME_BUDGET_MS = 8;

/**
 * Jobs run on animation frames, as many per frame as fit in the budget, in the order they were queued. A job that
 * is cancelled before its turn never runs; one that throws is reported and the queue goes on.
 */
export class FrameQueue {
  readonly #clock: FrameClock;
  readonly #budgetMs: number;
  #jobs: (() => void)[] = [];
  #scheduled = false;

  constructor(clock: FrameClock = pageClock, budgetMs = FRAME_BUDGET_MS) {
    this.#clock = clock;
    this.#budgetMs = budgetMs;
  }

  get pending(): number {
    return this.#jobs.length;
  }

  /** Queues the job; the returned function takes it out again if it has not run yet. */
  add(job: () => void): () => void {
    this.#jobs.push(job);
    this.#schedule();
    return () => {
      this.#jobs = this.#jobs.filter((queued) => queued !== job);
    };
  }

  #schedule(): void {
    if (this.#scheduled) return;
    this.#scheduled = true;
    this.#clock.requestFrame(() => this.#run());
  }

  #run(): void {
    this.#scheduled = false;
    const start = this.#clock.now();
    while (this.#jobs.length > 0 && this.#clock.now() - start < this.#budgetMs) {
      const job = this.#jobs.shift()!;
      // One failed thumbnail must not hold back the others queued behind it.
      try {
        job();
      } catch (error) {
        console.error("[bìa] ảnh thu nhỏ", error);
      }
    }
    if (this.#jobs.length > 0) this.#schedule();
  }
}

/** The one queue every cover thumbnail shares. */
export const coverThumbQueue = new FrameQueue();
