import type { Album } from "@quilmora/domain";
import type { AppError } from "../errors/app-error";
import {
  albumUnsaved,
  fileJoined,
  fileRefused,
  importBegun,
  importEnded,
  importsSettled,
  type ImportLeftovers,
  type ImportLeftoversStore,
  type PartnerOrigin,
  type PickedFile,
  type Refusal,
} from "./import-leftovers";

/** One import's account of its files to the album's record, by place in the pick. */
export interface ImportLog {
  joined(index: number, photo: string): void;
  refused(index: number, refusal: Refusal): void;
  ended(): void;
}

/** The album's values that the record is settled against. */
export interface AlbumValues {
  /** The newest value, saved or not. */
  latest(): Album;
  /** The value last known to be stored. */
  stored(): Album;
}

const photoIds = new WeakMap<Album, ReadonlySet<string>>();
const idsOf = (album: Album): ReadonlySet<string> => {
  let ids = photoIds.get(album);
  if (!ids) photoIds.set(album, (ids = new Set(album.photos.map((photo) => photo.id))));
  return ids;
};

/**
 * What one album open on the page keeps of the imports into it (see `ImportLeftovers`), so that a page torn down
 * mid-import, or a save that failed, leaves a true account of the files not imported. The record is written to
 * lasting storage as each save of the album starts, and whenever what it tells changes: the stored album never
 * holds a photo whose file the stored record does not know of, so files whose photos a lost save took with it are
 * told as missing, and files whose photos were stored are not.
 */
export class AlbumImports {
  readonly #store: ImportLeftoversStore;
  readonly #userId: string;
  readonly #albumId: string;
  readonly #album: AlbumValues;
  #closed = false;

  constructor(store: ImportLeftoversStore, userId: string, albumId: string, album: AlbumValues) {
    this.#store = store;
    this.#userId = userId;
    this.#albumId = albumId;
    this.#album = album;
  }

  /**
   * The album was loaded from storage, with no import of this page running into it: the imports the record still
   * holds went with the page that ran them.
   */
  opened(): void {
    const stored = idsOf(this.#album.stored());
    this.#change((leftovers) => importsSettled(leftovers, { stored: (photo) => stored.has(photo), lost: true }));
  }

  begin(id: string, files: readonly PickedFile[], from?: PartnerOrigin): ImportLog {
    this.#change((leftovers) => importBegun(leftovers, { id, files, ...(from ? { from } : {}) }));
    return {
      joined: (index, photo) => {
        const stored = idsOf(this.#album.stored());
        // A photo not yet stored waits for the save that will store it, which writes the record first; one stored
        // already has no save coming.
        this.#change((leftovers) => fileJoined(leftovers, id, index, photo, (candidate) => stored.has(candidate)), {
          quiet: !stored.has(photo),
        });
      },
      refused: (index, refusal) => this.#change((leftovers) => fileRefused(leftovers, id, index, refusal)),
      ended: () => this.#change((leftovers) => importEnded(leftovers, id)),
    };
  }

  /** A save of `album` starts: the record goes to lasting storage first, so it knows every photo that save holds. */
  saving(album: Album): void {
    if (this.#store.read(this.#userId, this.#albumId).imports.length === 0) return;
    const stored = idsOf(this.#album.stored());
    const held = idsOf(album);
    this.#change(
      (leftovers) =>
        importsSettled(leftovers, {
          stored: (photo) => stored.has(photo),
          held: (photo) => held.has(photo),
          lost: false,
        }),
      { always: true },
    );
  }

  /** The last user let the album go and its last save has ended: the photos it failed to store are lost. */
  closed(failure: AppError | null): void {
    const stored = idsOf(this.#album.stored());
    const held = idsOf(this.#album.latest());
    this.#change((leftovers) => {
      const settled = importsSettled(leftovers, {
        stored: (photo) => stored.has(photo),
        held: (photo) => held.has(photo),
        lost: failure !== null,
      });
      return failure ? albumUnsaved(settled, failure) : settled;
    });
    this.#closed = true;
  }

  /** The album is being deleted: nothing of it is kept, and nothing written any more. */
  removed(): void {
    this.#closed = true;
    this.#store.remove(this.#userId, this.#albumId);
  }

  /**
   * Applies `edit` to the record. A `quiet` change (a file joined, which changes no note unless it was one of the
   * files told of) waits in the page for the next lasting write.
   */
  #change(
    edit: (leftovers: ImportLeftovers) => ImportLeftovers,
    { quiet = false, always = false }: { quiet?: boolean; always?: boolean } = {},
  ): void {
    if (this.#closed) return;
    const was = this.#store.read(this.#userId, this.#albumId);
    const next = edit(was);
    if (next === was && !always) return;
    const told = next.missing !== was.missing || next.refused !== was.refused || next.unsaved !== was.unsaved;
    this.#store.write(this.#userId, this.#albumId, next, always || told || !quiet);
  }
}
