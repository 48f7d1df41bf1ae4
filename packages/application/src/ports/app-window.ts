/** The application window as the page sees it. */
export interface AppWindow {
  /** True when an export starts, false when it ends; overlapping exports are counted. */
  setExporting(on: boolean): void;
  /** The user answered the shell's close question. */
  closeAnswered(): void;
  /** The shell refused a close because an export runs; returns a function that removes the listener. */
  onCloseRequested(listener: () => void): () => void;
  quit(): Promise<void>;
}
