/** A function that returns a new unique id on each call; the order of calls is part of each edit's contract. */
export type IdFactory = () => string;

/** Where an element sits: its spread, its pane and its own id. */
export interface ElementPath {
  readonly spreadId: string;
  readonly paneId: string;
  readonly elementId: string;
}
