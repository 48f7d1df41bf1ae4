import type { Clock } from "@quilmora/application";

export const NOTICE_POLL_MS = 90_000;
export const NOTICE_FOCUS_GAP_MS = 10_000;
export const SHAKE_MS = 1600;

/** Runs an operation every period; gives the operation that stops it. */
export type Every = (run: () => void, ms: number) => () => void;

export const everyInterval: Every = (run, ms) => {
  const timer = setInterval(run, ms);
  return () => clearInterval(timer);
};

type Events = Pick<EventTarget, "addEventListener" | "removeEventListener">;

/**
 * Polls on the timer and when the user comes back to the window, never while the page is hidden and never twice
 * within the gap, so a poll made on returning is not followed by the timer's at once. Gives the stop operation.
 */
export function watchNoticePoll(
  win: Events,
  doc: Events & Pick<Document, "visibilityState">,
  poll: () => void,
  clock: Clock,
  every: Every,
): () => void {
  // The list has just been loaded.
  let last = clock.now();
  const attempt = () => {
    if (doc.visibilityState === "hidden") return;
    const now = clock.now();
    if (now - last < NOTICE_FOCUS_GAP_MS) return;
    last = now;
    poll();
  };
  win.addEventListener("focus", attempt);
  doc.addEventListener("visibilitychange", attempt);
  const stopTimer = every(attempt, NOTICE_POLL_MS);
  return () => {
    stopTimer();
    win.removeEventListener("focus", attempt);
    doc.removeEventListener("visibilitychange", attempt);
  };
}
