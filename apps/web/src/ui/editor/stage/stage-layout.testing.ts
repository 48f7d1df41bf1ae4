import { vi } from "vitest";

/**
 * What jsdom lacks for the stage: canvases without a context, a silent ResizeObserver, the stage area at the size
 * `stage` gives when asked, and the trim layer at the window's origin at its drawn size. Undone by
 * `vi.restoreAllMocks()` and `vi.unstubAllGlobals()`.
 */
export function stubStageLayout(stage: () => { width: number; height: number }): void {
  vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockReturnValue(null);
  vi.stubGlobal(
    "ResizeObserver",
    class {
      observe() {}
      disconnect() {}
    },
  );
  vi.spyOn(HTMLElement.prototype, "getBoundingClientRect").mockImplementation(function (this: HTMLElement) {
    if (this.classList.contains("stage")) return { left: 0, top: 0, ...stage() } as DOMRect;
    if (this.classList.contains("stage-trim")) {
      const width = parseFloat(this.style.width);
      const height = parseFloat(this.style.height);
      return { left: 0, top: 0, width, height, right: width, bottom: height } as DOMRect;
    }
    return { left: 0, top: 0, width: 0, height: 0 } as DOMRect;
  });
}
