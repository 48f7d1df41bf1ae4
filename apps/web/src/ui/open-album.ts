import { AlbumAutosave, type AlbumRepository, type Clock, type PendingWork } from "@quilmora/application";
import type { Album } from "@quilmora/domain";

/** Work that owes the album edits while it runs, such as an import whose stored photos wait for a slower file. */
export interface LeavingWork {
  /** Makes the edits it owes now, since a save on leaving follows at once; `saved` settles once that save is over. */
  hand(saved: Promise<void>): void;
  /** It owes edits that a page torn down now would lose. */
  unsaved(): boolean;
}

interface OpenAlbumDeps {
  readonly albums: AlbumRepository;
  readonly clock: Clock;
  readonly pendingWork: PendingWork;
}

/** The albums open on this page by the store they are saved to, each under its user and id. */
const openAlbums = new WeakMap<AlbumRepository, Map<string, OpenAlbum>>();

const openIn = (albums: AlbumRepository) => {
  let open = openAlbums.get(albums);
  if (!open) openAlbums.set(albums, (open = new Map()));
  return open;
};

/**
 * One album open on the page, saved by itself 600 ms after the last change and when the page is hidden or left,
 * and registered with the pending work. It stays open while anything uses it: a screen showing it, or work into
 * it that goes on after its screen closed (an import); a screen opening it meanwhile shares it, so that no two
 * copies of one album save over each other.
 */
export class OpenAlbum {
  readonly autosave: AlbumAutosave;
  readonly #key: string;
  readonly #albums: AlbumRepository;
  readonly #drafts = new Set<() => void>();
  readonly #works = new Set<LeavingWork>();
  readonly #unregister: () => void;
  readonly #onLeave = () => void this.#saveForLeaving(() => this.autosave.leave());
  readonly #onVisibility = () => {
    if (document.visibilityState === "hidden") this.#onLeave();
  };
  #users = 0;
  #deleted = false;

  /** The key an album is open under: its user's and its own id. */
  static key(userId: string, id: string): string {
    return `${userId}\n${id}`;
  }

  /**
   * The album was deleted: work still holding it (an import its screen left behind) must not save it back. It is
   * closed at once, unsaved.
   */
  static deleted(albums: AlbumRepository, key: string): void {
    const open = openAlbums.get(albums)?.get(key);
    if (!open) return;
    open.#deleted = true;
    open.#close();
    open.#unregister();
  }

  /** The album open under `key`, or null. */
  static using(albums: AlbumRepository, key: string): OpenAlbum | null {
    return openAlbums.get(albums)?.get(key)?.use() ?? null;
  }

  /** Opens the album as loaded, unless it was opened meanwhile. */
  static open(found: Album, key: string, deps: OpenAlbumDeps): OpenAlbum {
    return OpenAlbum.using(deps.albums, key) ?? new OpenAlbum(found, key, deps).use();
  }

  private constructor(found: Album, key: string, { albums, clock, pendingWork }: OpenAlbumDeps) {
    this.#key = key;
    this.#albums = albums;
    this.autosave = new AlbumAutosave(found, { repo: albums, clock });
    const autosave = this.autosave;
    // A name still being typed, or photos an import still owes, are unsaved work too: a window closing now must
    // wait for them.
    this.#unregister = pendingWork.register({
      flush: () => this.#saveForLeaving(() => autosave.flush()),
      hasUnsaved: () =>
        this.#drafts.size > 0 || autosave.hasUnsaved() || [...this.#works].some((work) => work.unsaved()),
      isSaving: () => autosave.isSaving(),
      saveFailed: () => autosave.saveFailed(),
    });
    window.addEventListener("beforeunload", this.#onLeave);
    window.addEventListener("pagehide", this.#onLeave);
    document.addEventListener("visibilitychange", this.#onVisibility);
    openIn(albums).set(key, this);
  }

  use(): this {
    this.#users += 1;
    return this;
  }

  /** Edits of work that outlasted its screen; none once the album is deleted. */
  mutate(edit: (album: Album) => Album): void {
    if (!this.#deleted) this.autosave.mutate(edit);
  }

  /** The last user closing it saves at once what waits: a closing window may never run another timer. */
  release(): void {
    this.#users -= 1;
    if (this.#users > 0 || this.#deleted) return;
    this.#close();
    // Stays registered until the last save has gone, so an update restart still waits for it.
    void this.autosave.flush().finally(this.#unregister);
  }

  #close(): void {
    if (openIn(this.#albums).get(this.#key) === this) openIn(this.#albums).delete(this.#key);
    window.removeEventListener("beforeunload", this.#onLeave);
    window.removeEventListener("pagehide", this.#onLeave);
    document.removeEventListener("visibilitychange", this.#onVisibility);
    this.autosave.dispose();
  }

  addDraft(save: () => void): () => void {
    this.#drafts.add(save);
    return () => void this.#drafts.delete(save);
  }

  addWork(work: LeavingWork): () => void {
    this.#works.add(work);
    return () => void this.#works.delete(work);
  }

  /** What the album still owes goes into it first, so that it goes out with the rest. */
  #saveForLeaving(write: () => Promise<void>): Promise<void> {
    let over: () => void = () => {};
    const saved = new Promise<void>((resolve) => (over = resolve));
    for (const work of [...this.#works]) work.hand(saved);
    for (const save of [...this.#drafts]) {
      this.#drafts.delete(save);
      save();
    }
    const written = write();
    void written.finally(over);
    return written;
  }
}
