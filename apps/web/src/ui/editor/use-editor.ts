import {
  arrangeSpread,
  cycleSpreadLayout,
  editThroughCover,
  findElement,
  paneAspect,
  spreadPhotoIds,
  type Album,
  type ElementPath,
  type Pane,
} from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { PHOTO_ONLY_CATEGORY, PHOTO_ONLY_LAYOUTS } from "@quilmora/library";
import { useCallback, useEffect, useState } from "react";
import { useServices } from "../app-context";
import { useEditedPhotoSync } from "../photos/use-edited-photo-sync";
import { useAlbum } from "../use-album";
import { useCoverMode } from "./cover/use-cover-mode";
import { EditorChanges, type AlbumEdit } from "./editor-changes";
import type { ArrangeMode, EditorApi, EditorPanel, EditorView, Side, TextEditing, Tool } from "./editor-types";

/** The spread index held to the album: the last spread for a larger one, 0 without spreads or album. */
export function safeSpreadIndex(index: number, album: Album | null | undefined): number {
  if (!album) return 0;
  return Math.max(0, Math.min(index, album.spreads.length - 1));
}

/** The message after laying photos out on one spread. */
export function arrangeMessage(wanted: number, used: number): string {
  if (used === 0) return t("Chưa có mẫu hợp với số ảnh này.");
  if (used < wanted)
    return t("Một mặt mở chứa tối đa {used} ảnh: đã dàn {used} ảnh đầu, còn {left} ảnh chưa dùng.", {
      used,
      left: wanted - used,
    });
  return t('Đã dàn {used} ảnh vào mặt này. Bấm "Chuyển bố cục" để xem kiểu khác.', { used });
}

export function cycleMessage(index: number, total: number): string {
  return total === 0 ? t("Mặt này chưa có ảnh để đổi bố cục.") : t("Bố cục {i} / {n}", { i: index, n: total });
}

/** The pane holding the selection, else the pane on `side`, else the first. */
export function activePaneOf(
  spread: { readonly panes: readonly Pane[] } | null,
  selection: ElementPath | null,
  side: Side,
): Pane | null {
  if (!spread) return null;
  return (
    spread.panes.find((pane) => pane.id === selection?.paneId) ??
    spread.panes.find((pane) => pane.side === side) ??
    spread.panes[0] ??
    null
  );
}

/** The editor as the page holds it: with its full-screen views, which the page's parts may be given without. */
export type PageEditor = EditorApi & Required<Pick<EditorApi, "view" | "setView">>;

/** The editor's state over the open album; see `EditorApi`. */
export function useEditor(albumId: string, notify: (message: string) => void): PageEditor {
  const services = useServices();
  const hook = useAlbum(albumId);
  const book = hook.album;
  const { latest, update } = hook;

  const [, redraw] = useState(0);
  // One history per album: another id starts with an empty one.
  const [history, setHistory] = useState(() => ({
    albumId,
    changes: new EditorChanges({ latest, update }, () => redraw((n) => n + 1)),
  }));
  if (history.albumId !== albumId)
    setHistory({ albumId, changes: new EditorChanges({ latest, update }, () => redraw((n) => n + 1)) });
  const { changes } = history;

  const [spreadIndex, setIndex] = useState(0);
  const [selection, setSelection] = useState<ElementPath | null>(null);
  const [side, setSide] = useState<Side>("left");
  const [tool, setTool] = useState<Tool>("select");
  const [editing, setEditing] = useState<TextEditing | null>(null);
  const [panel, setPanel] = useState<EditorPanel | null>(null);
  const [view, setViewState] = useState<EditorView | null>(null);

  const clearSelection = useCallback(() => setSelection(null), []);
  const cover = useCoverMode({ book, changes, latest, newId: services.id, notify, clearSelection });
  const coverOn = cover.on;

  // In cover mode every tool works on the album seen through its cover, and its edits are written back.
  const album = cover.view ?? book;
  const index = safeSpreadIndex(spreadIndex, book);
  const spread = (cover.view ? cover.view.spreads[0] : album?.spreads[index]) ?? null;
  const selected = album && selection ? (findElement(album, selection) ?? null) : null;
  const activePane = activePaneOf(spread, selection, side);
  const canCycle = !coverOn && spread !== null && spreadPhotoIds(spread).length > 0;

  const commit = useCallback(
    (edit: AlbumEdit) => void changes.commit(coverOn ? (current) => editThroughCover(current, edit, true) : edit),
    [changes, coverOn],
  );
  const begin = useCallback(() => changes.begin(), [changes]);
  const live = useCallback(
    (edit: AlbumEdit) => changes.live(coverOn ? (current) => editThroughCover(current, edit, false) : edit),
    [changes, coverOn],
  );
  const commitBook = useCallback((edit: AlbumEdit) => void changes.commit(edit), [changes]);
  const liveBook = useCallback((edit: AlbumEdit) => changes.live(edit), [changes]);
  const discard = useCallback(() => changes.discard(), [changes]);
  const retract = useCallback(() => changes.retract(), [changes]);
  const undo = useCallback(() => {
    if (changes.undo()) setSelection(null);
  }, [changes]);
  const redo = useCallback(() => {
    if (changes.redo()) setSelection(null);
  }, [changes]);
  const { closeCover, dropOnCover } = cover;
  const setSpreadIndex = useCallback(
    (next: number) => {
      if (coverOn) closeCover();
      setIndex(next);
      setSelection(null);
    },
    [coverOn, closeCover],
  );
  const setView = useCallback(
    (next: EditorView | null) => {
      if (next && coverOn) closeCover();
      setViewState(next);
    },
    [coverOn, closeCover],
  );

  const spreadId = spread?.id;
  const arrangePhotos = useCallback(
    (photoIds: readonly string[], mode: ArrangeMode = "replace") => {
      if (coverOn) {
        if (photoIds.length > 0) dropOnCover(photoIds);
        return;
      }
      if (!spreadId || photoIds.length === 0) return;
      let wanted = photoIds.length;
      let used = 0;
      changes.commit((current) => {
        const shown = current.spreads.find((candidate) => candidate.id === spreadId);
        const list = mode === "add" && shown ? [...new Set([...spreadPhotoIds(shown), ...photoIds])] : photoIds;
        wanted = list.length;
        const result = arrangeSpread(current, spreadId, list, PHOTO_ONLY_LAYOUTS, services.id, PHOTO_ONLY_CATEGORY);
        used = result.used;
        return result.album;
      });
      setSelection(null);
      notify(arrangeMessage(wanted, used));
    },
    [changes, notify, services.id, spreadId, coverOn, dropOnCover],
  );
  const cycleLayout = useCallback(
    (step: 1 | -1) => {
      if (coverOn || !spreadId) return;
      let index = 0;
      let total = 0;
      changes.commit((current) => {
        const result = cycleSpreadLayout(current, spreadId, PHOTO_ONLY_LAYOUTS, services.id, step, PHOTO_ONLY_CATEGORY);
        index = result.index;
        total = result.total;
        return result.album;
      });
      setSelection(null);
      notify(cycleMessage(index, total));
    },
    [changes, notify, services.id, spreadId, coverOn],
  );

  // Photos arriving from an import, and originals edited on disk replacing theirs, are no step of their own: every
  // album the history keeps takes them too, so no undo takes them out. A replacement goes all over the album:
  // through the cover's view the pages' frames would lose the photo that only the cover saw replaced.
  const { onArrival, arrive } = hook;
  useEffect(() => onArrival((edit) => changes.arrived(edit)), [onArrival, changes]);
  const sync = useEditedPhotoSync(book, arrive, notify);
  const aspectOf = useCallback((pane: Pane) => (book ? paneAspect(book.spec, pane.side) : 1), [book]);

  return {
    album,
    book,
    saveState: hook.saveState,
    loadError: hook.loadError,
    saveError: hook.saveError,
    flush: hook.flush,
    addDraft: hook.addDraft,
    hold: hook.hold,
    commit,
    begin,
    live,
    discard,
    retract,
    undo,
    redo,
    canUndo: changes.canUndo,
    canRedo: changes.canRedo,
    commitBook,
    liveBook,
    tool,
    setTool,
    editing,
    setEditing,
    view,
    setView,
    spreadIndex: index,
    setSpreadIndex,
    spread,
    selection,
    setSelection,
    selected,
    side,
    setSide,
    activePane,
    aspectOf,
    arrangePhotos,
    cycleLayout,
    canCycle,
    sourceSync: { waiting: sync.waiting, regrant: sync.regrant },
    panel,
    setPanel,
    notify,
    cover,
  };
}
