import { loadAlbum, toAppError } from "@quilmora/application";
import type { AppError, ImportLog, PartnerOrigin, PickedFile, SaveState } from "@quilmora/application";
import type { Album } from "@quilmora/domain";
import { useCallback, useEffect, useRef, useState } from "react";
import { useServices, useSession } from "./app-context";
import { OpenAlbum, type AlbumEdit, type ImportProgress } from "./open-album";

/** The open album kept open for work into it that may outlast its screen. */
export interface AlbumHold {
  readonly userId: string;
  readonly albumId: string;
  /** The newest value of the held album. */
  latest(): Album;
  /** A change arriving from outside the user's edits, such as an imported photo (`OpenAlbum.arrive`). */
  arrive(edit: AlbumEdit): void;
  /** The screen that took the hold still shows this album. */
  shown(): boolean;
  /** Aborted when the album is being deleted: work into it stops. */
  readonly gone: AbortSignal;
  /** Shows an import's progress on the album's card in the album list; null when it ended. */
  showImport(progress: ImportProgress | null): void;
  /** Records an import into the album, which then tells the record what became of each file. */
  beginImport(id: string, files: readonly PickedFile[], from?: PartnerOrigin): ImportLog;
  /** Lets the album go: closed by its last user, it saves at once. */
  release(): void;
}

export interface UseAlbum {
  /** Undefined while loading, null when missing, another account's or unreadable. */
  readonly album: Album | null | undefined;
  update(next: Album): void;
  /** Applies a pure edit to the newest value, not to the one last drawn. */
  mutate(edit: (album: Album) => Album): void;
  latest(): Album | null;
  readonly saveState: SaveState;
  readonly loadError: AppError | null;
  readonly saveError: AppError | null;
  flush(): Promise<void>;
  /**
   * Holds an edit still in a field (a name being typed): `save` runs once, before the album is saved on leaving
   * (the page hidden or closed, pending work saved for a restart), since a closing window tells no field it lost
   * the focus. Returns the function that lets it go.
   */
  addDraft(save: () => void): () => void;
  /** Keeps the album shown open until released, even once its screen closed; null while none is open. */
  hold(): AlbumHold | null;
  /** Applies a change arriving from outside the user's edits (`OpenAlbum.arrive`). */
  arrive(edit: AlbumEdit): void;
  /** Tells `listener` of every change that arrives from outside; returns what stops telling. */
  onArrival(listener: (edit: AlbumEdit) => void): () => void;
}

/** What one opening shows; tied to the album id and user it was loaded for. */
interface Opened {
  readonly key: string;
  readonly album: Album | null;
  readonly saveState: SaveState;
  readonly saveError: AppError | null;
  readonly loadError: AppError | null;
}

/**
 * Opens one album of the signed-in user, which saves by itself (see `OpenAlbum`), and saves it at once when the
 * screen closes and nothing else holds it. An album still open, held by work its last screen started, is shown
 * as it is now rather than loaded again.
 */
export function useAlbum(id: string | undefined): UseAlbum {
  const { albums, clock, pendingWork, importLeftovers } = useServices();
  const { user } = useSession();
  const userId = user?.id;
  const key = OpenAlbum.key(userId ?? "", id ?? "");
  const [opened, setOpened] = useState<Opened | null>(null);
  const session = useRef<OpenAlbum | null>(null);
  // Listeners of changes arriving from outside, kept from one opening to the next.
  const [arrivals] = useState(() => new Set<(edit: AlbumEdit) => void>());

  useEffect(() => {
    if (!id || !userId) return;
    let alive = true;
    let open: OpenAlbum | null = null;
    let unsubscribe: () => void = () => {};
    const show = (found: Album | null, loadError: AppError | null = null) =>
      setOpened({
        key,
        album: found,
        saveState: open?.autosave.saveState ?? "saved",
        saveError: open?.autosave.saveError ?? null,
        loadError,
      });
    const attach = (taken: OpenAlbum) => {
      open = taken;
      session.current = taken;
      const stopChanges = taken.autosave.subscribe(() => {
        if (alive) show(taken.autosave.latest());
      });
      const stopArrivals = taken.onArrival((edit) => arrivals.forEach((listener) => listener(edit)));
      unsubscribe = () => {
        stopChanges();
        stopArrivals();
      };
      show(taken.autosave.latest());
    };
    const kept = OpenAlbum.using(albums, key);
    if (kept) attach(kept);
    else {
      const onInvalid = (issues: unknown[]) => console.warn("Album không hợp lệ:", issues);
      // A copy of it closed a moment ago may still be saving: the record is read once that save has ended.
      OpenAlbum.settled(albums, key)
        .then(() => loadAlbum(albums, id, userId, onInvalid))
        .then(
          (found) => {
            if (!alive) return;
            if (found) attach(OpenAlbum.open(found, userId, { albums, clock, pendingWork, importLeftovers }));
            else show(null);
          },
          (failure: unknown) => {
            if (!alive) return;
            const error = toAppError(failure, "QMR-102", `album ${id}`);
            console.error(`[${error.code}]`, error.message);
            show(null, error);
          },
        );
    }
    return () => {
      alive = false;
      unsubscribe();
      if (session.current === open) session.current = null;
      open?.release();
    };
  }, [albums, clock, pendingWork, importLeftovers, id, userId, key, arrivals]);

  const update = useCallback((next: Album) => session.current?.autosave.update(next), []);
  const mutate = useCallback((edit: (value: Album) => Album) => session.current?.autosave.mutate(edit), []);
  const latest = useCallback(() => session.current?.autosave.latest() ?? null, []);
  const flush = useCallback(() => session.current?.autosave.flush() ?? Promise.resolve(), []);
  const addDraft = useCallback((save: () => void) => session.current?.addDraft(save) ?? (() => undefined), []);
  const arrive = useCallback((edit: AlbumEdit) => session.current?.arrive(edit), []);
  const onArrival = useCallback(
    (listener: (edit: AlbumEdit) => void) => {
      arrivals.add(listener);
      return () => void arrivals.delete(listener);
    },
    [arrivals],
  );
  const hold = useCallback((): AlbumHold | null => {
    const open = session.current?.use();
    if (!open) return null;
    let held = true;
    const token = {};
    return {
      userId: open.userId,
      albumId: open.albumId,
      latest: () => open.autosave.latest(),
      arrive: (edit) => open.arrive(edit),
      shown: () => session.current === open,
      gone: open.gone,
      showImport: (progress) => open.showImport(token, progress),
      beginImport: (importId, files, from) => open.imports.begin(importId, files, from),
      release: () => {
        if (!held) return;
        held = false;
        open.showImport(token, null);
        open.release();
      },
    };
  }, []);
  // A result of an earlier id or user is not shown: the new one is still loading.
  const current = opened?.key === key ? opened : null;
  return {
    album: current ? current.album : undefined,
    update,
    mutate,
    latest,
    saveState: current?.saveState ?? "saved",
    loadError: current?.loadError ?? null,
    saveError: current?.saveError ?? null,
    flush,
    addDraft,
    hold,
    arrive,
    onArrival,
  };
}
