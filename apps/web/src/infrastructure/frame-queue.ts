/**
 * Small jobs run on animation frames within a time budget per frame, so that a hundred thumbnails being built
 * and drawn never hold up scrolling. A job that would start after the budget is spent waits for the next frame.
 */

export type FrameJob = () => void;

export interface FrameQueueOptions {
  /** Schedules the callback for the next frame. */
  readonly requestFrame?: (callback: () => void) => void;
  /** Milliseconds from any fixed origin. */
  readonly now?: () => number;
  readonly budgetMs?: number;
}

export interface FrameQueue {
  /** Queues a job; the returned function takes it out again if it has not run. */
  add(job: FrameJob): () => void;
  readonly size: number;
}

export const FRAME_BUDGET_MS = 8;

export function createFrameQueue(options: FrameQueueOptions = {}): FrameQueue {
  const requestFrame = options.requestFrame ?? ((callback: () => void) => void requestAnimationFrame(() => callback()));
  const now = options.now ?? (() => performance.now());
  const budget = options.budgetMs ?? FRAME_BUDGET_MS;
  const jobs: FrameJob[] = [];
  let scheduled = false;

  const schedule = () => {
    if (scheduled || jobs.length === 0) return;
    scheduled = true;
    requestFrame(runFrame);
  };

  function runFrame(): void {
    scheduled = false;
    const start = now();
    while (jobs.length > 0 && now() - start < budget) {
      const job = jobs.shift()!;
      try {
        job();
      } catch (error) {
        // One broken thumbnail must not stop the others; the error still reaches the console.
        queueMicrotask(() => {
          throw error;
        });
      }
    }
    schedule();
  }

  return {
    add(job) {
      jobs.push(job);
      schedule();
      return () => {
        const index = jobs.indexOf(job);
        if (index >= 0) jobs.splice(index, 1);
      };
    },
    get size() {
      return jobs.length;
    },
  };
}

/** The queue all cover thumbnails share. */
export const thumbnailQueue: FrameQueue = createFrameQueue();
