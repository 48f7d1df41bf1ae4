import type { AppWindow, CloseRequest } from "@quilmora/application";
import { z } from "zod";
import { desktopCall } from "./desktop-call";

export const CLOSE_REQUESTED_EVENT = "quilmora:close-requested";
/** Where the shell's close hook asks whether the page still has work that a close would lose. */
export const UNSAVED_WORK_HOOK = "__quilmoraUnsavedWork";
/**
 * Where the shell hands over a reload the user started while the page had unsaved work: it resolves true once the
 * reload may go ahead, false when the page stays, and "asking" as soon as the page puts the reload to the user. The
 * shell then calls it again, and that call resolves with the user's answer: nothing in the page runs while the
 * browser's own reload question is open, so the shell must know beforehand that a further reload key is to wait
 * for the user rather than go ahead as it would for a page that never answers.
 */
export const RELOAD_REQUESTED_HOOK = "__quilmoraReloadRequested";
const RELOAD_ASKING = "asking";

const closeRequestSchema = z.enum(["confirm", "save"]);

type Busy = (exporting: boolean) => Promise<unknown>;
type Quit = () => Promise<unknown>;
type ReloadWord = boolean | typeof RELOAD_ASKING;
type WindowScope = Pick<EventTarget, "addEventListener" | "removeEventListener"> & {
  [UNSAVED_WORK_HOOK]?: () => boolean;
  [RELOAD_REQUESTED_HOOK]?: () => Promise<ReloadWord>;
};

/**
 * A reload the shell holds for the page: its first word (the answer, or "asking"), the answer itself, and whether
 * the user is being asked.
 */
interface HeldReload {
  readonly word: Promise<ReloadWord>;
  readonly answer: Promise<boolean>;
  readonly give: (go: boolean) => void;
  readonly ask: () => void;
  asking: boolean;
}

export interface DesktopAppWindowOptions {
  /** Work unsaved or still being written. */
  readonly unsavedWork: () => boolean;
  readonly busy?: Busy;
  readonly quit?: Quit;
  readonly scope?: WindowScope;
}

/**
 * The application window inside the shell. Busy reports go out in call order, each carrying the state of the
 * moment it was queued, so the shell's close guard always ends on the newest state. The shell's close hook reads
 * the unsaved work from the page's global scope: a window closed while an album is still being written keeps its
 * page until the work is saved and the page quits. A reload the user starts meanwhile is held the same way and
 * handed to the page's listeners, one at a time; its answer goes back to the shell, which then reloads or not. When
 * the page asks the user instead, the shell hears so first and waits for the user's answer.
 */
export class DesktopAppWindow implements AppWindow {
  readonly #busy: Busy;
  readonly #quit: Quit;
  readonly #scope: WindowScope;
  readonly #listeners = new Set<(request: CloseRequest) => void>();
  #running = 0;
  #chain: Promise<unknown> = Promise.resolve();
  #heldReload: HeldReload | null = null;

  constructor({
    unsavedWork,
    busy = (exporting) => desktopCall("/__desktop/busy", { method: "POST", json: { exporting } }),
    quit = () => desktopCall("/__desktop/quit", { method: "POST", json: {} }),
    scope = globalThis,
  }: DesktopAppWindowOptions) {
    this.#busy = busy;
    this.#quit = quit;
    this.#scope = scope;
    scope[UNSAVED_WORK_HOOK] = () => unsavedWork();
    scope[RELOAD_REQUESTED_HOOK] = () => this.#reloadRequested();
  }

  setExporting(on: boolean): void {
    this.#running = on ? this.#running + 1 : Math.max(0, this.#running - 1);
    this.#report();
  }

  /** Sends the real state again: a close tried after the export ended then goes through. */
  closeAnswered(): void {
    this.#report();
  }

  onCloseRequested(listener: (request: CloseRequest) => void): () => void {
    // The shell holds a close for an export or for unsaved work and says which: only an export the settings ask
    // about is a question.
    const handler = (event: Event) => {
      const asked = closeRequestSchema.safeParse(event instanceof CustomEvent ? event.detail : undefined);
      // Asking is never a loss: a request the page cannot read becomes the question.
      listener(asked.success ? asked.data : "confirm");
    };
    this.#scope.addEventListener(CLOSE_REQUESTED_EVENT, handler);
    this.#listeners.add(listener);
    return () => {
      this.#scope.removeEventListener(CLOSE_REQUESTED_EVENT, handler);
      this.#listeners.delete(listener);
    };
  }

  async quit(): Promise<void> {
    await this.#chain;
    try {
      await this.#quit();
    } catch {
      // The shell may end before it answers.
    }
  }

  /** The shell's quit never saves anything itself. */
  quitWithoutSaving(): Promise<void> {
    return this.quit();
  }

  async reload(): Promise<void> {
    this.#answerReload(true);
  }

  /** The shell's reload never saves anything itself. */
  reloadWithoutSaving(): Promise<void> {
    return this.reload();
  }

  reloadAnswered(): void {
    this.#answerReload(false);
  }

  reloadAsked(): void {
    const held = this.#heldReload;
    if (!held || held.asking) return;
    held.asking = true;
    held.ask();
  }

  #reloadRequested(): Promise<ReloadWord> {
    const held = this.#heldReload;
    if (held?.asking) {
      // The shell's second call, for the user's answer; the reload is over for the page once the shell has it.
      void held.answer.then(() => {
        if (this.#heldReload === held) this.#heldReload = null;
      });
      return held.answer;
    }
    // A call while the page is still answering waits for the same word.
    if (held) return held.word;
    // Nothing in the page can save or ask: the reload goes ahead as it would without the shell.
    if (this.#listeners.size === 0) return Promise.resolve(true);
    let give: (go: boolean) => void = () => {};
    let ask: () => void = () => {};
    const answer = new Promise<boolean>((resolve) => (give = resolve));
    const asked = new Promise<typeof RELOAD_ASKING>((resolve) => (ask = () => resolve(RELOAD_ASKING)));
    const word = Promise.race([answer, asked]);
    this.#heldReload = { word, answer, give, ask, asking: false };
    for (const listener of [...this.#listeners]) listener("reload");
    return word;
  }

  #answerReload(go: boolean): void {
    const held = this.#heldReload;
    if (!held) return;
    // An answer to a question is kept until the shell calls for it: a call before then is that call, not a new
    // reload to hold and ask about again.
    if (!held.asking) this.#heldReload = null;
    held.give(go);
  }

  #report(): void {
    const exporting = this.#running > 0;
    this.#chain = this.#chain.then(() => this.#busy(exporting)).catch(() => undefined);
  }
}
