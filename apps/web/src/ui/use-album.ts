import { AlbumAutosave, loadAlbum, toAppError } from "@quilmora/application";
import type { AppError, PendingWorkItem, SaveState } from "@quilmora/application";
import type { Album } from "@quilmora/domain";
import { useCallback, useEffect, useRef, useState } from "react";
import { useServices, useSession } from "./app-context";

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
 * Opens one album of the signed-in user and saves it by itself 600 ms after the last change. It registers
 * with the pending work while the screen lives, and saves when the page is hidden or left and when the screen
 * closes: a closing window may never run another timer, so the last edits go out at once.
 */
export function useAlbum(id: string | undefined): UseAlbum {
  const { albums, clock, pendingWork } = useServices();
  const { user } = useSession();
  const userId = user?.id;
  const key = `${userId ?? ""}\n${id ?? ""}`;
  const [opened, setOpened] = useState<Opened | null>(null);
  const session = useRef<AlbumAutosave | null>(null);
  const [drafts] = useState(() => new Set<() => void>());

  useEffect(() => {
    if (!id || !userId) return;
    let alive = true;
    let unregister: () => void = () => {};
    let autosave: AlbumAutosave | null = null;
    // The drafts go into the album before every save on leaving, so that their edits go out with the rest.
    const saveDrafts = () => {
      for (const save of [...drafts]) {
        drafts.delete(save);
        save();
      }
    };
    const show = (found: Album | null, loadError: AppError | null = null) =>
      setOpened({
        key,
        album: found,
        saveState: autosave?.saveState ?? "saved",
        saveError: autosave?.saveError ?? null,
        loadError,
      });
    const onInvalid = (issues: unknown[]) => console.warn("Album không hợp lệ:", issues);
    loadAlbum(albums, id, userId, onInvalid).then(
      (found) => {
        if (!alive) return;
        if (found) {
          const created = new AlbumAutosave(found, {
            repo: albums,
            clock,
            onChange: () => {
              if (alive) show(created.latest());
            },
          });
          autosave = created;
          session.current = created;
          // A name still being typed is unsaved work too: a window closing now must wait for it.
          const pending: PendingWorkItem = {
            flush: () => {
              saveDrafts();
              return created.flush();
            },
            hasUnsaved: () => drafts.size > 0 || created.hasUnsaved(),
            isSaving: () => created.isSaving(),
          };
          unregister = pendingWork.register(pending);
        }
        show(found);
      },
      (failure: unknown) => {
        if (!alive) return;
        const error = toAppError(failure, "QMR-102", `album ${id}`);
        console.error(`[${error.code}]`, error.message);
        show(null, error);
      },
    );

    const flushNow = () => {
      if (!autosave) return;
      saveDrafts();
      void autosave.leave();
    };
    const onVisibility = () => {
      if (document.visibilityState === "hidden") flushNow();
    };
    window.addEventListener("beforeunload", flushNow);
    window.addEventListener("pagehide", flushNow);
    document.addEventListener("visibilitychange", onVisibility);
    return () => {
      alive = false;
      window.removeEventListener("beforeunload", flushNow);
      window.removeEventListener("pagehide", flushNow);
      document.removeEventListener("visibilitychange", onVisibility);
      if (autosave) {
        autosave.dispose();
        // Stays registered until the last save has gone, so an update restart still waits for it.
        void autosave.flush().finally(unregister);
      }
      if (session.current === autosave) session.current = null;
    };
  }, [albums, clock, pendingWork, drafts, id, userId, key]);

  const update = useCallback((next: Album) => session.current?.update(next), []);
  const mutate = useCallback((edit: (value: Album) => Album) => session.current?.mutate(edit), []);
  const latest = useCallback(() => session.current?.latest() ?? null, []);
  const flush = useCallback(() => session.current?.flush() ?? Promise.resolve(), []);
  const addDraft = useCallback(
    (save: () => void) => {
      drafts.add(save);
      return () => void drafts.delete(save);
    },
    [drafts],
  );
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
  };
}
