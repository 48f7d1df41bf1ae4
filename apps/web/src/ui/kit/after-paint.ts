/**
 * How long work waits for a frame. A window that draws nothing (covered, on another desktop, a compositor that
 * stalls) still reports itself visible; past this the work starts anyway, its status perhaps not yet on screen.
 */
export const PAINT_WAIT_LIMIT_MS = 250;

/**
 * Settles once the browser has drawn a frame of what the page shows now, so that a status set just before ("Đang
 * gửi…") is on screen before work that keeps the main thread busy begins. A hidden page draws no frames and shows
 * nothing: its work goes on at once. No frame within `PAINT_WAIT_LIMIT_MS` settles it too.
 */
export function afterNextPaint(): Promise<void> {
  return new Promise((resolve) => {
    const doc = globalThis.document;
    if (typeof globalThis.requestAnimationFrame !== "function" || !doc || doc.visibilityState === "hidden") {
      resolve();
      return;
    }
    const done = () => {
      clearTimeout(limit);
      doc.removeEventListener("visibilitychange", onHidden);
      resolve();
    };
    const onHidden = () => {
      if (doc.visibilityState === "hidden") done();
    };
    doc.addEventListener("visibilitychange", onHidden);
    const limit = setTimeout(done, PAINT_WAIT_LIMIT_MS);
    // A frame is drawn right after its animation callbacks: a task queued from one runs once the drawing is done.
    requestAnimationFrame(() => setTimeout(done, 0));
  });
}
