import type { AppWindow } from "@quilmora/application";
import { desktopCall } from "./desktop-call";

export const CLOSE_REQUESTED_EVENT = "quilmora:close-requested";

type Busy = (exporting: boolean) => Promise<unknown>;
type Quit = () => Promise<unknown>;
type WindowEvents = Pick<EventTarget, "addEventListener" | "removeEventListener">;

/**
 * The application window inside the shell. Busy reports go out in call order, each carrying the state of the
 * moment it was queued, so the shell's close guard always ends on the newest state.
 */
export class DesktopAppWindow implements AppWindow {
  readonly #busy: Busy;
  readonly #quit: Quit;
  readonly #events: WindowEvents;
  #running = 0;
  #chain: Promise<unknown> = Promise.resolve();

  constructor(
    busy: Busy = (exporting) => desktopCall("/__desktop/busy", { method: "POST", json: { exporting } }),
    quit: Quit = () => desktopCall("/__desktop/quit", { method: "POST", json: {} }),
    events: WindowEvents = globalThis,
  ) {
    this.#busy = busy;
    this.#quit = quit;
    this.#events = events;
  }

  setExporting(on: boolean): void {
    this.#running = on ? this.#running + 1 : Math.max(0, this.#running - 1);
    this.#report();
  }

  /** Sends the real state again: a close tried after the export ended then goes through. */
  closeAnswered(): void {
    this.#report();
  }

  onCloseRequested(listener: () => void): () => void {
    const handler = () => listener();
    this.#events.addEventListener(CLOSE_REQUESTED_EVENT, handler);
    return () => this.#events.removeEventListener(CLOSE_REQUESTED_EVENT, handler);
  }

  async quit(): Promise<void> {
    await this.#chain;
    try {
      await this.#quit();
    } catch {
      // The shell may end before it answers.
    }
  }

  #report(): void {
    const exporting = this.#running > 0;
    this.#chain = this.#chain.then(() => this.#busy(exporting)).catch(() => undefined);
  }
}
