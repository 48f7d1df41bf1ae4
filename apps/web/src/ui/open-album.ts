import {
  AlbumAutosave,
  AlbumImports,
  type AlbumRepository,
  type Clock,
  type ImportLeftoversStore,
  type PendingWork,
} from "@quilmora/application";
import type { Album } from "@quilmora/domain";

/** Where an album is stored, with the record of the imports into it. */
export interface AlbumStores {
  readonly albums: AlbumRepository;
  readonly importLeftovers: ImportLeftoversStore;
}

interface OpenAlbumDeps extends AlbumStores {
  readonly clock: Clock;
  readonly pendingWork: PendingWork;
}

/** An import into an open album, as its card in the album list shows it. */
export interface ImportProgress {
  readonly done: number;
  readonly total: number;
}

/** What the album list shows of an album open on the page: its photos now, and the imports running into it. */
export interface OpenAlbumGlance {
  readonly photoCount: number;
  /** The imports running into it, added up; null when none runs. */
  readonly importing: ImportProgress | null;
}

export type AlbumEdit = (album: Album) => Album;

/** The albums open on this page by the store they are saved to, each under its user and id. */
const openAlbums = new WeakMap<AlbumRepository, Map<string, OpenAlbum>>();
/** An album closed whose last save has not ended: until it has, its stored record still reads as before. */
interface Closing {
  /** What the album list goes on showing of it. */
  readonly glance: OpenAlbumGlance;
  /** Settles once the last save has ended. */
  saved: Promise<void>;
}

/** The albums closed on this page whose last save has not ended, by the store they are saved to. */
const closingAlbums = new WeakMap<AlbumRepository, Map<string, Closing>>();
/** Told whenever an album opens on the page, an open one changes, or a closed one's last save has ended. */
const watchers = new WeakMap<AlbumRepository, Set<() => void>>();

const openIn = (albums: AlbumRepository) => {
  let open = openAlbums.get(albums);
  if (!open) openAlbums.set(albums, (open = new Map()));
  return open;
};

const closingIn = (albums: AlbumRepository) => {
  let closing = closingAlbums.get(albums);
  if (!closing) closingAlbums.set(albums, (closing = new Map()));
  return closing;
};

const tell = (albums: AlbumRepository) => {
  for (const watcher of [...(watchers.get(albums) ?? [])]) watcher();
};

/**
 * One album open on the page, saved by itself (see `AlbumAutosave`) and when the page is hidden or left, and
 * registered with the pending work. It stays open while anything uses it: a screen showing it, or work into it that
 * goes on after its screen closed (an import); a screen opening it meanwhile shares it, so that no two copies of one
 * album save over each other.
 */
export class OpenAlbum {
  readonly autosave: AlbumAutosave;
  /** The record of the imports into it, settled as it saves and as it closes. */
  readonly imports: AlbumImports;
  readonly userId: string;
  readonly albumId: string;
  readonly #key: string;
  readonly #albums: AlbumRepository;
  readonly #drafts = new Set<() => void>();
  readonly #arrivals = new Set<(edit: AlbumEdit) => void>();
  readonly #imports = new Map<object, ImportProgress>();
  readonly #gone = new AbortController();
  readonly #unregister: () => void;
  readonly #onLeave = () => void this.#saveForLeaving(() => this.autosave.leave());
  readonly #onVisibility = () => {
    if (document.visibilityState === "hidden") this.#onLeave();
  };
  #glance: OpenAlbumGlance;
  #users = 0;
  #closed = false;

  /** The key an album is open under: its user's and its own id. */
  static key(userId: string, id: string): string {
    return `${userId}\n${id}`;
  }

  /**
   * The album is about to be deleted: the copy open on the page (kept by an import its screen left behind) is
   * closed, the work into it told to stop, and the save it had under way has ended when this settles, as has the
   * last save of a copy closed a moment before, so nothing writes the album back once it is removed.
   */
  static async closeForRemoval(albums: AlbumRepository, key: string): Promise<void> {
    const open = openAlbums.get(albums)?.get(key);
    if (open) {
      open.#gone.abort();
      open.imports.removed();
      open.#close();
      await open.autosave.close();
      open.#unregister();
    }
    await OpenAlbum.settled(albums, key);
  }

  /**
   * Deletes an album of `userId`, its copy open on the page closed first (`closeForRemoval`), and with it the record
   * of its imports: an album restored later under the same id starts with no notes.
   */
  static async remove({ albums, importLeftovers }: AlbumStores, userId: string, albumId: string): Promise<void> {
    await OpenAlbum.closeForRemoval(albums, OpenAlbum.key(userId, albumId));
    importLeftovers.remove(userId, albumId);
    await albums.remove(albumId);
  }

  /** The album open under `key`, or null. */
  static using(albums: AlbumRepository, key: string): OpenAlbum | null {
    return openAlbums.get(albums)?.get(key)?.use() ?? null;
  }

  /**
   * What the album list shows of the album open under `key`, or closed with its last save still under way; null
   * once its stored record is up to date. The same value until it changes.
   */
  static glance(albums: AlbumRepository, key: string): OpenAlbumGlance | null {
    const open = openAlbums.get(albums)?.get(key);
    return open ? open.#glance : (closingAlbums.get(albums)?.get(key)?.glance ?? null);
  }

  /**
   * Settles once the album under `key`, if closed on this page, is stored as it was closed: a screen loading it
   * meanwhile would read the record from before its last save, and save that over it.
   */
  static async settled(albums: AlbumRepository, key: string): Promise<void> {
    await closingAlbums.get(albums)?.get(key)?.saved;
  }

  /**
   * Tells `watcher` whenever an album opens, an open one changes, or a closed one's last save has ended; returns
   * what stops telling.
   */
  static watch(albums: AlbumRepository, watcher: () => void): () => void {
    let set = watchers.get(albums);
    if (!set) watchers.set(albums, (set = new Set()));
    set.add(watcher);
    return () => void set.delete(watcher);
  }

  /** Opens the album of `userId` as loaded, unless it was opened meanwhile. */
  static open(found: Album, userId: string, deps: OpenAlbumDeps): OpenAlbum {
    return OpenAlbum.using(deps.albums, OpenAlbum.key(userId, found.id)) ?? new OpenAlbum(found, userId, deps).use();
  }

  private constructor(found: Album, userId: string, { albums, clock, pendingWork, importLeftovers }: OpenAlbumDeps) {
    this.userId = userId;
    this.albumId = found.id;
    this.#key = OpenAlbum.key(userId, found.id);
    const key = this.#key;
    this.#albums = albums;
    this.autosave = new AlbumAutosave(found, {
      repo: albums,
      clock,
      beforeSave: (album) => this.imports.saving(album),
    });
    const autosave = this.autosave;
    this.imports = new AlbumImports(importLeftovers, userId, found.id, {
      latest: () => autosave.latest(),
      stored: () => autosave.stored(),
    });
    // Loaded from storage, and no import of this page runs into it: those the record holds went with their page.
    this.imports.opened();
    this.#glance = { photoCount: found.photos.length, importing: null };
    autosave.subscribe(() => this.#changed());
    // A name still being typed is unsaved work too: a window closing now must wait for it.
    this.#unregister = pendingWork.register({
      flush: () => this.#saveForLeaving(() => autosave.flush()),
      hasUnsaved: () => this.#drafts.size > 0 || autosave.hasUnsaved(),
      isSaving: () => autosave.isSaving(),
      saveFailed: () => autosave.saveFailed(),
    });
    window.addEventListener("beforeunload", this.#onLeave);
    window.addEventListener("pagehide", this.#onLeave);
    document.addEventListener("visibilitychange", this.#onVisibility);
    openIn(albums).set(key, this);
    tell(albums);
  }

  use(): this {
    this.#users += 1;
    return this;
  }

  /** Aborted once the album is being deleted: work into it stops. */
  get gone(): AbortSignal {
    return this.#gone.signal;
  }

  /**
   * A change that reaches the album from outside its screens' own edits (photos arriving from an import): applied
   * to the newest value, and told to the screens, whose undo history keeps it. Nothing once the album is deleted.
   */
  arrive(edit: AlbumEdit): void {
    if (this.#closed) return;
    const before = this.autosave.latest();
    this.autosave.mutate(edit);
    if (this.autosave.latest() === before) return;
    for (const listener of [...this.#arrivals]) listener(edit);
  }

  onArrival(listener: (edit: AlbumEdit) => void): () => void {
    this.#arrivals.add(listener);
    return () => void this.#arrivals.delete(listener);
  }

  /** Shows the progress of the import `of` on the album's card; null when it ended. */
  showImport(of: object, progress: ImportProgress | null): void {
    if (progress) this.#imports.set(of, progress);
    else this.#imports.delete(of);
    this.#changed();
  }

  /** The last user closing it saves at once what waits: a closing window may never run another timer. */
  release(): void {
    this.#users -= 1;
    if (this.#users > 0 || this.#closed) return;
    const closing = closingIn(this.#albums);
    const entry: Closing = { glance: this.#glance, saved: Promise.resolve() };
    closing.set(this.#key, entry);
    this.#close();
    // Stays registered until the last save has gone, so an update restart still waits for it. A save that failed
    // is told on the album list and when the album is next shown, and the photos it lost count as not imported.
    entry.saved = this.autosave.flush().finally(() => {
      this.imports.closed(this.autosave.saveFailed() ? this.autosave.saveError : null);
      this.#unregister();
      if (closing.get(this.#key) !== entry) return;
      closing.delete(this.#key);
      tell(this.#albums);
    });
  }

  #close(): void {
    this.#closed = true;
    if (openIn(this.#albums).get(this.#key) === this) openIn(this.#albums).delete(this.#key);
    window.removeEventListener("beforeunload", this.#onLeave);
    window.removeEventListener("pagehide", this.#onLeave);
    document.removeEventListener("visibilitychange", this.#onVisibility);
    this.autosave.dispose();
    tell(this.#albums);
  }

  #changed(): void {
    const runs = [...this.#imports.values()];
    const importing: ImportProgress | null =
      runs.length === 0
        ? null
        : { done: runs.reduce((sum, run) => sum + run.done, 0), total: runs.reduce((sum, run) => sum + run.total, 0) };
    const photoCount = this.autosave.latest().photos.length;
    const was = this.#glance;
    if (
      was.photoCount === photoCount &&
      was.importing?.done === importing?.done &&
      was.importing?.total === importing?.total
    )
      return;
    this.#glance = { photoCount, importing };
    if (!this.#closed) tell(this.#albums);
  }

  addDraft(save: () => void): () => void {
    this.#drafts.add(save);
    return () => void this.#drafts.delete(save);
  }

  /** A name still in its field goes into the album first, so that it goes out with the rest. */
  #saveForLeaving(write: () => Promise<void>): Promise<void> {
    for (const save of [...this.#drafts]) {
      this.#drafts.delete(save);
      save();
    }
    return write();
  }
}
