import type { AppError, SaveState } from "@quilmora/application";
import type { Album, Element, ElementPath, Pane, Spread } from "@quilmora/domain";
import type { CoverMode } from "./cover/use-cover-mode";
import type { AlbumEdit } from "./editor-changes";
import type { AlbumHold } from "../use-album";

/** The page of a two-page spread that new elements aim at. */
export type Side = "left" | "right";

/** "text": a click on the page types a new text. */
export type Tool = "select" | "text";

/** The text being typed on the page. */
export interface TextEditing {
  readonly path: ElementPath;
  /** Made by the text tool: removed again when left empty. */
  readonly isNew: boolean;
  /** Its text when typing began. */
  readonly before: string;
}

/** The editor dialog that is open; while one is, the page's shortcuts rest. */
export type EditorPanel = "command" | "history" | "review" | "print-check";

/** A full-screen view over the editor: the whole-album overview, or the flip book opened at spread `from`. */
export type EditorView = { readonly kind: "overview" } | { readonly kind: "flip"; readonly from: number };

export type ArrangeMode = "replace" | "add";

/** Originals edited on disk. */
export interface SourceSync {
  /** Photos whose files need the user's permission again. */
  readonly waiting: number;
  regrant(): Promise<void>;
}

/** Every piece of editing state, handed to each part of the editor. All changes of the album go through it. */
export interface EditorApi {
  /** The album every tool works on. */
  readonly album: Album | null | undefined;
  /** The real album as loaded and saved. */
  readonly book: Album | null | undefined;
  readonly saveState: SaveState;
  readonly loadError: AppError | null;
  readonly saveError: AppError | null;
  flush(): Promise<void>;
  /** Holds an edit still in a field, saved before the album is on leaving the page; returns its release. */
  readonly addDraft?: (save: () => void) => () => void;
  /** Keeps the album open for work into it that may outlast the editor, such as an import; null while none is open. */
  readonly hold?: () => AlbumHold | null;

  /** One user action, one undo step. */
  commit(edit: AlbumEdit): void;
  /** A gesture: `begin` records its step, `live` changes the album without recording. */
  begin(): void;
  live(edit: AlbumEdit): void;
  /** The gesture changed nothing: its step goes again. */
  discard(): void;
  /** The last recorded change is withdrawn, leaving no redo step; the selection stays. */
  retract(): void;
  undo(): void;
  redo(): void;
  readonly canUndo: boolean;
  readonly canRedo: boolean;
  /** One undo step on the real album, also in cover mode. */
  commitBook(edit: AlbumEdit): void;
  /** A change of the real album without an undo step, also in cover mode: what arrives from outside the editing. */
  liveBook(edit: AlbumEdit): void;

  readonly tool: Tool;
  setTool(tool: Tool): void;
  readonly editing: TextEditing | null;
  setEditing(editing: TextEditing | null): void;
  /** The full-screen view that is open; absent where none can open. */
  readonly view?: EditorView | null;
  /** Opening a view leaves cover mode first. */
  readonly setView?: (view: EditorView | null) => void;

  /** Held to the album's spreads. */
  readonly spreadIndex: number;
  setSpreadIndex(index: number): void;
  readonly spread: Spread | null;
  readonly selection: ElementPath | null;
  setSelection(path: ElementPath | null): void;
  readonly selected: Element | null;
  readonly side: Side;
  setSide(side: Side): void;
  readonly activePane: Pane | null;
  aspectOf(pane: Pane): number;

  arrangePhotos(photoIds: readonly string[], mode?: ArrangeMode): void;
  cycleLayout(step: 1 | -1): void;
  readonly canCycle: boolean;

  readonly sourceSync: SourceSync;
  readonly panel: EditorPanel | null;
  setPanel(panel: EditorPanel | null): void;
  notify(message: string): void;
  /** While on, `album` is the album seen through its cover and `spread` the cover; absent where none is held. */
  readonly cover?: CoverMode;
}
