import type { AppError, SaveState } from "@quilmora/application";
import type { Album, Element, ElementPath, Pane } from "@quilmora/domain";
import type { CoverMode } from "../cover/use-cover-mode";
import type { EditorPanel, EditorView, Tool } from "../editor-types";
import type { RemovalKind } from "../filmstrip/spread-removal";
import type { ElementTab } from "../elements/element-tabs";

/**
 * What the editor's commands, keys, toolbar and menu bar read from and do to the editor. `useEditor` and the
 * editor page provide it; everything here is built against it alone, so tests drive it with a plain fake.
 *
 * Mounted by the page: `<EditorMenuBar>` in the menu bar region and `<Toolbar>` in the toolbar region, and
 * `<EditorKeys>` once (the window's key rules, the command search while `panel` is "command", the shortcut
 * sheet); the menu bar and `EditorKeys` share one `menusRef`.
 */

export interface EditorActions {
  /** The album every tool works on; none while loading. */
  readonly album: Album | null | undefined;
  /** The real album (page size, name, spread count); none while loading. */
  readonly book: Album | null | undefined;
  readonly saveState: SaveState;
  /** The last failed save, shown with its code. */
  readonly saveError: AppError | null;
  /**
   * Holds an edit still in a field (the album name being typed), saved before the album is when the page is left
   * or closed; returns its release. Absent where nothing is saved on leaving.
   */
  readonly addDraft?: (save: () => void) => () => void;

  /** One user action, one undo step; an edit returning the same album records nothing. */
  commit(edit: (album: Album) => Album): void;
  /** Records one undo step for a gesture or a held key; `live` then changes without recording. */
  begin(): void;
  live(edit: (album: Album) => Album): void;
  undo(): void;
  redo(): void;
  readonly canUndo: boolean;
  readonly canRedo: boolean;

  readonly tool: Tool;
  setTool(tool: Tool): void;

  /** The safe index into the real album's spreads. */
  readonly spreadIndex: number;
  /** Clears the selection. */
  setSpreadIndex(index: number): void;

  readonly selection: ElementPath | null;
  /** The element at `selection`, if it still exists. */
  readonly selected: Element | null;
  setSelection(path: ElementPath | null): void;
  /** Width over height of a pane in print size. */
  aspectOf(pane: Pane): number;

  /** Not in cover mode, a spread shown and at least one photo on it. */
  readonly canCycle: boolean;
  /** Next (1) or previous (−1) arrangement of the current spread's photos, with its message. */
  cycleLayout(step: 1 | -1): void;

  readonly panel: EditorPanel | null;
  setPanel(panel: EditorPanel | null): void;

  /** Page-local: the stage's zoom, one of `ZOOMS`, starting at 1. */
  readonly zoom: number;
  setZoom(zoom: number): void;
  /** Page-local: bleed and safe margin guides shown (on at start). */
  readonly guides: boolean;
  setGuides(on: boolean): void;
  /** Page-local: the shortcut sheet is open. */
  readonly shortcutsOpen: boolean;
  setShortcutsOpen(open: boolean): void;
  /** The setting "editor.snap": dragging snaps to guides. */
  readonly snap: boolean;
  setSnap(on: boolean): void;

  /** A short message at the bottom of the screen. */
  notify(message: string): void;

  /** The full-screen view that is open, and opening (which leaves cover mode) or closing it; absent where none can. */
  readonly view?: EditorView | null;
  readonly setView?: (view: EditorView | null) => void;
  /** Page-local: asks the spread removal to remove or clear a spread; absent where the page holds none. */
  readonly requestRemoval?: (kind: RemovalKind, spreadId: string) => void;

  /** Cover mode; absent where the editor holds none. */
  readonly cover?: CoverMode;

  /** Page-local: opens a tab of the element rail; absent where no rail is shown. */
  readonly openTab?: (tab: ElementTab) => void;
}
