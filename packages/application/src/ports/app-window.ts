/**
 * What the page does with a close or reload the shell kept from happening: "confirm" asks the user first (an export
 * runs and the settings ask about it), "save" saves the pending work and quits without asking, "reload" saves it and
 * lets a reload the user started go ahead.
 */
export type CloseRequest = "confirm" | "save" | "reload";

/** The application window as the page sees it. */
export interface AppWindow {
  /** True when an export starts, false when it ends; overlapping exports are counted. */
  setExporting(on: boolean): void;
  /** The user answered the shell's close question. */
  closeAnswered(): void;
  /**
   * The shell refused a close, for an export or for work still being saved, or held a reload for unsaved work;
   * returns a function that removes the listener.
   */
  onCloseRequested(listener: (request: CloseRequest) => void): () => void;
  /** Ends the program; the composition saves the pending work first and refuses to quit when it cannot. */
  quit(): Promise<void>;
  /** Ends the program without saving again: the user chose to leave behind what could not be saved. */
  quitWithoutSaving(): Promise<void>;
  /** Lets the held reload go ahead; the composition saves the pending work first and refuses when it cannot. */
  reload(): Promise<void>;
  /** Lets the held reload go ahead without saving again. */
  reloadWithoutSaving(): Promise<void>;
  /** The user kept the page: the held reload does not happen, and the next reload is held again. */
  reloadAnswered(): void;
  /**
   * The held reload is now a question to the user: it stays held, however long the user takes, until one of the
   * reload answers above.
   */
  reloadAsked(): void;
}
