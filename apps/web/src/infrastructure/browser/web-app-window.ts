import type { AppWindow, CloseRequest } from "@quilmora/application";

type UnloadTarget = Pick<EventTarget, "addEventListener" | "removeEventListener">;

/**
 * The application window in a browser tab: while at least one export runs, leaving the page asks first, if
 * `confirmClose` (read at that moment) says so. A tab cannot close itself, and no shell holds its reloads, so the
 * shell's close and reload calls do nothing.
 */
export class WebAppWindow implements AppWindow {
  readonly #confirmClose: () => boolean;
  readonly #target: UnloadTarget;
  #exports = 0;

  constructor(confirmClose: () => boolean, target: UnloadTarget = globalThis) {
    this.#confirmClose = confirmClose;
    this.#target = target;
  }

  readonly #onBeforeUnload = (event: Event): void => {
    if (!this.#confirmClose()) return;
    event.preventDefault();
    // Older engines ask only when returnValue is set.
    (event as BeforeUnloadEvent).returnValue = true;
  };

  setExporting(on: boolean): void {
    if (on) {
      this.#exports += 1;
      if (this.#exports === 1) this.#target.addEventListener("beforeunload", this.#onBeforeUnload);
      return;
    }
    if (this.#exports === 0) return;
    this.#exports -= 1;
    if (this.#exports === 0) this.#target.removeEventListener("beforeunload", this.#onBeforeUnload);
  }

  closeAnswered(): void {}

  onCloseRequested(_listener: (request: CloseRequest) => void): () => void {
    return () => {};
  }

  async quit(): Promise<void> {}

  async quitWithoutSaving(): Promise<void> {}

  // A tab's reloads are the browser's own: nothing holds them for the page to answer.
  async reload(): Promise<void> {}

  async reloadWithoutSaving(): Promise<void> {}

  reloadAnswered(): void {}

  reloadAsked(): void {}
}
