/** How long work waits for a frame that a hidden or minimised window never draws. */
const FRAME_WAIT_MS = 500;

/**
 * Settles once the browser has drawn a frame of what the page shows now, so that a status set just before ("Đang
 * gửi…") is on screen before work that keeps the main thread busy begins. A window that draws no frames goes on
 * after a short wait instead.
 */
export function afterNextPaint(): Promise<void> {
  return new Promise((resolve) => {
    if (typeof globalThis.requestAnimationFrame !== "function") {
      resolve();
      return;
    }
    const fallback = setTimeout(resolve, FRAME_WAIT_MS);
    // A frame is drawn right after its animation callbacks: a task queued from one runs once the drawing is done.
    requestAnimationFrame(() =>
      setTimeout(() => {
        clearTimeout(fallback);
        resolve();
      }, 0),
    );
  });
}
