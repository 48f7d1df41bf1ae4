export const DEFAULT_HISTORY_LIMIT = 100;

/**
 * Snapshot undo over immutable values: it keeps earlier values, never inverse operations, and never copies
 * them. The caller owns the current value and passes it to `undo` and `redo`.
 */
export class History<T> {
  readonly limit: number;
  #past: T[] = [];
  #future: T[] = [];

  constructor(limit = DEFAULT_HISTORY_LIMIT) {
    this.limit = limit;
  }

  /** Earlier values, oldest first. */
  get past(): readonly T[] {
    return this.#past;
  }

  /** Undone values, the most recently undone last. */
  get future(): readonly T[] {
    return this.#future;
  }

  get canUndo(): boolean {
    return this.#past.length > 0;
  }

  get canRedo(): boolean {
    return this.#future.length > 0;
  }

  /** Call with the value as it was before a change; a new change ends the redo chain. */
  record(before: T): void {
    this.#past.push(before);
    if (this.#past.length > this.limit) this.#past.shift();
    this.#future = [];
  }

  /** Drops the step just recorded when the change turned out to change nothing. */
  discard(): void {
    this.#past.pop();
  }

  /** Takes back the step just recorded without creating a redo step; the caller makes it current. */
  retract(): T | undefined {
    return this.#past.pop();
  }

  undo(current: T): T | undefined {
    if (this.#past.length === 0) return undefined;
    const previous = this.#past.pop() as T;
    this.#future.push(current);
    return previous;
  }

  redo(current: T): T | undefined {
    if (this.#future.length === 0) return undefined;
    const next = this.#future.pop() as T;
    this.#past.push(current);
    return next;
  }

  /**
   * A change that is no step of its own (photos arriving from an import) applies to every value kept too, so that
   * moving through the history never takes it back.
   */
  map(change: (value: T) => T): void {
    this.#past = this.#past.map(change);
    this.#future = this.#future.map(change);
  }

  clear(): void {
    this.#past = [];
    this.#future = [];
  }
}
