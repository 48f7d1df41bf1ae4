import { History } from "@quilmora/application";
import type { Album } from "@quilmora/domain";

/** The album hook as the editor's changes see it: always the newest value, never the one last drawn. */
export interface AlbumSource {
  latest(): Album | null;
  update(next: Album): void;
}

export type AlbumEdit = (album: Album) => Album;

/**
 * Every change of the open album passes here, so that one user action is one undo step. Gestures record their
 * step once at the start (`begin`) and then change the album without recording (`live`).
 */
export class EditorChanges {
  readonly #source: AlbumSource;
  readonly #onChange: () => void;
  readonly #history = new History<Album>();

  constructor(source: AlbumSource, onChange: () => void) {
    this.#source = source;
    this.#onChange = onChange;
  }

  get canUndo(): boolean {
    return this.#history.canUndo;
  }

  get canRedo(): boolean {
    return this.#history.canRedo;
  }

  /** One undo step; an edit that returns the same value records and saves nothing. */
  commit(edit: AlbumEdit): boolean {
    const album = this.#source.latest();
    if (!album) return false;
    const next = edit(album);
    if (next === album) return false;
    this.#history.record(album);
    this.#source.update(next);
    this.#onChange();
    return true;
  }

  begin(): void {
    const album = this.#source.latest();
    if (!album) return;
    this.#history.record(album);
    this.#onChange();
  }

  live(edit: AlbumEdit): void {
    const album = this.#source.latest();
    if (!album) return;
    const next = edit(album);
    if (next !== album) this.#source.update(next);
  }

  /**
   * A change that reached the album from outside the user's actions (photos arriving from an import, originals
   * edited on disk) and is already in the newest value: it is no step of its own, and every value the history keeps
   * takes it too, so that an undo never takes it back out.
   */
  arrived(edit: AlbumEdit): void {
    this.#history.map(edit);
  }

  /** The gesture changed nothing: its step goes again. */
  discard(): void {
    this.#history.discard();
    this.#onChange();
  }

  /** The last recorded change is withdrawn entirely, leaving no redo step. */
  retract(): void {
    const before = this.#history.retract();
    if (before !== undefined) this.#source.update(before);
    this.#onChange();
  }

  undo(): boolean {
    const album = this.#source.latest();
    const before = album ? this.#history.undo(album) : undefined;
    if (before === undefined) return false;
    this.#source.update(before);
    this.#onChange();
    return true;
  }

  redo(): boolean {
    const album = this.#source.latest();
    const after = album ? this.#history.redo(album) : undefined;
    if (after === undefined) return false;
    this.#source.update(after);
    this.#onChange();
    return true;
  }
}
