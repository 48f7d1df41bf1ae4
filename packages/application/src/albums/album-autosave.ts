import type { Album } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import type { AppError } from "../errors/app-error";
import { toAppError } from "../errors/to-app-error";
import type { PendingWorkItem } from "../pending-work/pending-work";
import type { AlbumRepository } from "../ports/album-repository";
import type { Clock } from "../ports/clock";
import { saveAlbum } from "./save-album";

export const AUTOSAVE_DELAY_MS = 600;
/** The longest a change waits for its save while further changes keep coming (photos arriving from an import). */
export const AUTOSAVE_MAX_WAIT_MS = 2_000;

export type SaveState = "saved" | "saving" | "error";

export interface AlbumAutosaveDeps {
  readonly repo: AlbumRepository;
  readonly clock: Clock;
  /** Told after every change of the album or of the save state; the first of the listeners. */
  readonly onChange?: () => void;
  /** Told as a save of `album` starts, before anything is written. */
  readonly beforeSave?: (album: Album) => void;
  readonly delayMs?: number;
}

/**
 * The open album's newest value and its saving: a change is written 600 ms after the last one, so a run of
 * quick edits is one write, and at most 2 s after the first, so a stream that never pauses is still written as it
 * goes. A failed save keeps the change dirty, so the next change or flush tries again. Saves run one after the
 * other, never side by side, but for the last one when the page is left.
 */
export class AlbumAutosave implements PendingWorkItem {
  readonly #deps: AlbumAutosaveDeps;
  #latest: Album;
  /** The value last known stored, and which save stored it: saves may end out of order, the store keeps the last begun. */
  #stored: Album;
  #storedBy = 0;
  #saves = 0;
  #dirty = false;
  #timer: ReturnType<typeof setTimeout> | undefined;
  #deadline: ReturnType<typeof setTimeout> | undefined;
  #closed = false;
  #saveState: SaveState = "saved";
  #saveError: AppError | null = null;
  #queue: Promise<void> = Promise.resolve();
  #writing = 0;
  readonly #listeners = new Set<() => void>();

  constructor(album: Album, deps: AlbumAutosaveDeps) {
    this.#latest = album;
    this.#stored = album;
    this.#deps = deps;
    if (deps.onChange) this.#listeners.add(deps.onChange);
  }

  /** Told after every change of the album or of the save state; returns the operation that stops telling. */
  subscribe(listener: () => void): () => void {
    this.#listeners.add(listener);
    return () => {
      this.#listeners.delete(listener);
    };
  }

  latest(): Album {
    return this.#latest;
  }

  /** The value last known to be stored: the one loaded, until a save has gone through. */
  stored(): Album {
    return this.#stored;
  }

  get saveState(): SaveState {
    return this.#saveState;
  }

  get saveError(): AppError | null {
    return this.#saveError;
  }

  hasUnsaved(): boolean {
    return this.#dirty;
  }

  /** The last save failed; an edit made while a save worked is unsaved too, but no failure. */
  saveFailed(): boolean {
    return this.#saveState === "error";
  }

  /** A save has started and not yet ended: its value is not surely stored. */
  isSaving(): boolean {
    return this.#writing > 0;
  }

  update(next: Album): void {
    if (this.#closed) return;
    this.#latest = next;
    this.#dirty = true;
    this.#saveState = "saving";
    this.#restartTimer();
    this.#notify();
  }

  /** Applied to the newest value, so background work never overwrites other changes; the same album is no change. */
  mutate(edit: (album: Album) => Album): void {
    const next = edit(this.#latest);
    if (next !== this.#latest) this.update(next);
  }

  /** Saves now whatever waits; never rejects (a failure shows in the save state). */
  flush(): Promise<void> {
    this.#stopTimer();
    this.#queue = this.#queue.then(() => this.#saveOnce());
    return this.#queue;
  }

  /**
   * The page is being left: the newest value is written at once, beside a save still running, since the page may be
   * gone before that one ends and a save queued behind it would never start. The store commits the two in the order
   * they began, so the newest value is the one kept.
   */
  leave(): Promise<void> {
    this.#stopTimer();
    const save = this.#saveOnce();
    this.#queue = this.#queue.then(() => save);
    return save;
  }

  /** Stops the delayed save without saving; the caller flushes first when it must. */
  dispose(): void {
    this.#stopTimer();
  }

  /**
   * Closed for good, its album deleted: no change is taken and nothing is saved any more, and a save already under
   * way has ended when this settles, so the album's record can be removed without being written back.
   */
  async close(): Promise<void> {
    this.#closed = true;
    this.#stopTimer();
    await this.#queue;
  }

  async #saveOnce(): Promise<void> {
    if (!this.#dirty || this.#closed) return;
    this.#dirty = false;
    const album = this.#latest;
    const save = ++this.#saves;
    this.#writing += 1;
    try {
      this.#deps.beforeSave?.(album);
      await saveAlbum(this.#deps.repo, album, this.#deps.clock);
      if (save > this.#storedBy) {
        this.#stored = album;
        this.#storedBy = save;
      }
      if (!this.#dirty) {
        this.#saveState = "saved";
        this.#saveError = null;
      }
    } catch (failure) {
      const error = toAppError(failure, "QMR-302", t("lưu album {id}", { id: album.id }));
      console.error(`[${error.code}]`, error.message);
      this.#dirty = true;
      this.#saveError = error;
      this.#saveState = "error";
    } finally {
      this.#writing -= 1;
    }
    this.#notify();
  }

  /** A listener that throws is reported and skipped: the saves and the other listeners go on. */
  #notify(): void {
    for (const listener of [...this.#listeners]) {
      try {
        listener();
      } catch (failure) {
        console.error("album autosave listener failed:", failure);
      }
    }
  }

  #restartTimer(): void {
    if (this.#timer !== undefined) clearTimeout(this.#timer);
    this.#timer = setTimeout(() => void this.flush(), this.#deps.delayMs ?? AUTOSAVE_DELAY_MS);
    this.#deadline ??= setTimeout(() => void this.flush(), AUTOSAVE_MAX_WAIT_MS);
  }

  #stopTimer(): void {
    if (this.#timer !== undefined) clearTimeout(this.#timer);
    if (this.#deadline !== undefined) clearTimeout(this.#deadline);
    this.#timer = undefined;
    this.#deadline = undefined;
  }
}
