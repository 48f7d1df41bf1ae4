import { findElement, newBox, newPhoto } from "@quilmora/domain";
import type { Album, Element, ElementPath, Pane, Spread } from "@quilmora/domain";
import type { SaveState } from "@quilmora/application";
import type { CoverMode } from "../cover/use-cover-mode";
import type { EditorPanel, EditorView, Tool } from "../editor-types";
import type { RemovalKind } from "../filmstrip/spread-removal";
import type { EditorActions } from "./editor-actions";

/** A small album for the editor's tests: `spreads` spreads, the first holding a framed photo and a box. */
export function testAlbum(spreads = 3): Album {
  const list: Spread[] = Array.from({ length: spreads }, (_, index) => ({
    id: `s${index + 1}`,
    panes: [
      {
        id: `s${index + 1}l`,
        side: "left",
        layoutId: null,
        background: { type: "color", color: "#FFFFFF" },
        elements: index === 0 ? [newPhoto("framed", "p1", 10, 10, 40, 30), newBox("box", "#336699")] : [],
      },
      {
        id: `s${index + 1}r`,
        side: "right",
        layoutId: null,
        background: { type: "color", color: "#FFFFFF" },
        elements: [],
      },
    ],
  }));
  return {
    schemaVersion: 1,
    id: "a1",
    ownerId: "u1",
    name: "Cưới Lan & Minh",
    spec: { pageWidthMm: 300, pageHeightMm: 200, binding: "flat", bleedMm: 3, safeMm: 6 },
    photos: [{ id: "p1", width: 6000, height: 4000, takenAt: 1_700_000_000_000, name: "p1.jpg" }],
    spreads: list,
    createdAt: 1_700_000_000_000,
    updatedAt: 1_700_000_000_000,
  };
}

export const onFirstPane = (elementId: string): ElementPath => ({ spreadId: "s1", paneId: "s1l", elementId });

/**
 * The editor as a plain object over one album with snapshot undo, as `useEditor` behaves: an edit returning
 * the same album records nothing, `begin` records and `live` does not, undo and redo clear the selection.
 */
export class FakeEditor implements EditorActions {
  book: Album;
  past: Album[] = [];
  future: Album[] = [];
  saveState: SaveState = "saved";
  saveError: EditorActions["saveError"] = null;
  tool: Tool = "select";
  selection: ElementPath | null = null;
  panel: EditorPanel | null = null;
  zoom = 1;
  guides = true;
  shortcutsOpen = false;
  snap = true;
  canCycle = true;
  cycled: number[] = [];
  messages: string[] = [];
  #spreadIndex = 0;
  /** Called after every change, so a test's component can draw again. */
  changed: () => void = () => undefined;

  constructor(album: Album = testAlbum()) {
    this.book = album;
  }

  get album() {
    return this.book;
  }
  get selected(): Element | null {
    return this.selection ? (findElement(this.book, this.selection) ?? null) : null;
  }
  get spreadIndex() {
    return Math.min(this.#spreadIndex, Math.max(0, this.book.spreads.length - 1));
  }
  get canUndo() {
    return this.past.length > 0;
  }
  get canRedo() {
    return this.future.length > 0;
  }

  #set(change: () => void) {
    change();
    this.changed();
  }
  commit = (edit: (album: Album) => Album) => {
    const next = edit(this.book);
    if (next === this.book) return;
    this.#set(() => {
      this.past.push(this.book);
      this.future = [];
      this.book = next;
    });
  };
  begin = () => this.#set(() => this.past.push(this.book));
  live = (edit: (album: Album) => Album) => this.#set(() => (this.book = edit(this.book)));
  undo = () => {
    const before = this.past.pop();
    if (!before) return;
    this.#set(() => {
      this.future.push(this.book);
      this.book = before;
      this.selection = null;
    });
  };
  redo = () => {
    const after = this.future.pop();
    if (!after) return;
    this.#set(() => {
      this.past.push(this.book);
      this.book = after;
      this.selection = null;
    });
  };
  setTool = (tool: Tool) => this.#set(() => (this.tool = tool));
  setSpreadIndex = (index: number) =>
    this.#set(() => {
      this.#spreadIndex = Math.max(0, index);
      this.selection = null;
    });
  setSelection = (path: ElementPath | null) => this.#set(() => (this.selection = path));
  aspectOf = (pane: Pane) => (pane.side === "full" ? 3 : 1.5);
  cycleLayout = (step: 1 | -1) => this.#set(() => this.cycled.push(step));
  setPanel = (panel: EditorPanel | null) => this.#set(() => (this.panel = panel));
  setZoom = (zoom: number) => this.#set(() => (this.zoom = zoom));
  setGuides = (on: boolean) => this.#set(() => (this.guides = on));
  setShortcutsOpen = (open: boolean) => this.#set(() => (this.shortcutsOpen = open));
  setSnap = (on: boolean) => this.#set(() => (this.snap = on));
  notify = (message: string) => void this.messages.push(message);
}

/**
 * The fake editor with what the page adds: its full-screen views, the spread removal, and cover mode, which the
 * fake only switches on and off. As in `useEditor`, opening a view or changing the spread leaves cover mode.
 */
export class FakePageEditor extends FakeEditor {
  view: EditorView | null = null;
  asked: [RemovalKind, string][] = [];
  coverOn = false;

  constructor(album?: Album) {
    super(album);
    const setSpreadIndex = this.setSpreadIndex;
    this.setSpreadIndex = (index: number) => {
      this.coverOn = false;
      setSpreadIndex(index);
    };
  }

  setView = (view: EditorView | null) => {
    if (view) this.coverOn = false;
    this.view = view;
    this.changed();
  };
  requestRemoval = (kind: RemovalKind, spreadId: string) => void this.asked.push([kind, spreadId]);

  get cover(): CoverMode {
    const turn = (on: boolean) => () => {
      this.selection = null;
      this.coverOn = on;
      this.changed();
    };
    const none = () => undefined;
    return {
      on: this.coverOn,
      view: null,
      session: null,
      openCover: turn(true),
      closeCover: turn(false),
      dropOnCover: none,
      setCoverSettings: none,
      beginSettings: none,
      liveSettings: none,
      deleteCover: none,
      applyTemplate: none,
      commitBook: this.commit,
    };
  }
}
