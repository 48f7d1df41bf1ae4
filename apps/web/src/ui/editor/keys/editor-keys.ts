import { findElement, moveLayer, photoById, removeElement, updateElement } from "@quilmora/domain";
import type { Album, Element, ElementPath, Pane } from "@quilmora/domain";
import { isTypingTarget } from "../../shortcuts";
import type { EditorActions } from "../commands/editor-actions";
import type { StyleCopyActions } from "../commands/editor-commands";
import { ARROW_STEPS, cropFromKey, sameCrop, type KeyPress } from "./crop-keys";

/** One arrow press moves an element by this percent of its pane; with Shift by the fast one. */
export const NUDGE = 0.5;
export const NUDGE_FAST = 2;

const SLIDER_KEYS = new Set([...Object.keys(ARROW_STEPS), "Home", "End", "PageUp", "PageDown"]);

export type EditorKeyEvent = KeyPress & Pick<KeyboardEvent, "repeat" | "target" | "preventDefault">;

export interface EditorKeyContext {
  readonly editor: EditorActions;
  readonly mac: boolean;
  /** A dialog or a context menu is showing, so the command search does not open over it. */
  overlayShowing(): boolean;
  /** The page's copied style, where the page holds one. */
  readonly styles?: StyleCopyActions;
}

/** Ctrl + K, or ⌘ + K on a Mac, and nothing else held. */
export function isSearchKey(press: KeyPress, mac: boolean): boolean {
  if (press.shiftKey || press.altKey || press.key.toLowerCase() !== "k") return false;
  return mac ? press.metaKey && !press.ctrlKey : press.ctrlKey && !press.metaKey;
}

/**
 * Ctrl (or ⌘) + Alt + C copies the selected element's style and + V pastes it. By physical key, since Alt
 * changes the character typed on many layouts.
 */
export function styleShortcut(press: KeyPress): "copy" | "paste" | null {
  if (!(press.ctrlKey || press.metaKey) || !press.altKey || press.shiftKey) return null;
  if (press.code === "KeyC") return "copy";
  if (press.code === "KeyV") return "paste";
  return null;
}

function isSlider(target: EventTarget | null): boolean {
  return target instanceof HTMLInputElement && target.type === "range";
}

function paneAt(album: Album, path: ElementPath): Pane | undefined {
  return album.spreads.find((spread) => spread.id === path.spreadId)?.panes.find((pane) => pane.id === path.paneId);
}

/** Arrows, +, − and 0 frame the photo inside an unlocked photo frame; true when the key was one of them. */
function photoKey(event: EditorKeyEvent, editor: EditorActions, path: ElementPath, element: Element): boolean {
  const album = editor.album;
  if (element.type !== "photo" || element.locked || !album) return false;
  const photo = photoById(album, element.photoId);
  const pane = paneAt(album, path);
  if (!photo || !pane) return false;
  const crop = cropFromKey(event, element, photo, editor.aspectOf(pane));
  if (!crop) return false;
  event.preventDefault();
  if (sameCrop(crop, element.crop)) return true;
  // A held key is one undo step: recorded at the first press, applied live after.
  if (!event.repeat) editor.begin();
  editor.live((current) => updateElement(current, path, { crop }));
  return true;
}

/** A framed photo keeps the plain arrows for its crop: its frame moves with Alt (or Ctrl or ⌘). */
function nudge(event: EditorKeyEvent, editor: EditorActions, path: ElementPath, element: Element): boolean {
  const arrow = ARROW_STEPS[event.key];
  if (!arrow || element.locked) return false;
  const framed = element.type === "photo" && element.photoId !== null;
  if (framed && !(event.altKey || event.ctrlKey || event.metaKey)) return false;
  event.preventDefault();
  const step = event.shiftKey ? NUDGE_FAST : NUDGE;
  // From the newest album, so presses faster than the drawing still add up.
  editor.commit((album) => {
    const current = findElement(album, path);
    if (!current) return album;
    return updateElement(album, path, { x: current.x + arrow[0] * step, y: current.y + arrow[1] * step });
  });
  return true;
}

/** The editor's key rules for a key pressed anywhere in the window, checked in order; the first that applies ends. */
export function handleEditorKey(
  event: EditorKeyEvent,
  { editor, mac, overlayShowing, styles }: EditorKeyContext,
): void {
  if (isSearchKey(event, mac)) {
    event.preventDefault();
    if (editor.panel === "command") editor.setPanel(null);
    else if (!editor.view && !overlayShowing()) editor.setPanel("command");
    return;
  }
  if (isTypingTarget(event.target)) return;
  if (isSlider(event.target) && SLIDER_KEYS.has(event.key)) return;
  if (editor.shortcutsOpen || editor.panel !== null) return;

  const mod = event.ctrlKey || event.metaKey;
  const key = event.key.length === 1 ? event.key.toLowerCase() : event.key;
  // The flip book takes every key; over the whole-album view only undo and redo go on, its own keys are its cards'.
  if (editor.view?.kind === "flip") return;
  if (editor.view && !(mod && (key === "z" || key === "y"))) return;
  if (event.key === "?" && !mod && !event.altKey) {
    event.preventDefault();
    editor.setShortcutsOpen(true);
    return;
  }
  if (mod && (key === "z" || key === "y")) {
    event.preventDefault();
    if (key === "z" && !event.shiftKey) editor.undo();
    else editor.redo();
    return;
  }
  if (!mod && key === "l") {
    event.preventDefault();
    editor.cycleLayout(event.shiftKey ? -1 : 1);
    return;
  }
  if (!mod && key === "t") {
    event.preventDefault();
    editor.setTool(editor.tool === "text" ? "select" : "text");
    return;
  }
  if (!mod && key === "v") {
    editor.setTool("select");
    return;
  }
  if (key === "Escape" && editor.tool === "text") {
    editor.setTool("select");
    return;
  }

  const { selection: path, selected: element } = editor;
  if (!path || !element) return;
  const styleKey = styles ? styleShortcut(event) : null;
  if (styles && styleKey) {
    if (styleKey === "copy") styles.copy();
    else styles.paste();
    return;
  }
  if (key === "Delete" || key === "Backspace") {
    event.preventDefault();
    editor.commit((album) => removeElement(album, path));
    editor.setSelection(null);
    return;
  }
  if (key === "Escape") {
    editor.setSelection(null);
    return;
  }
  if (photoKey(event, editor, path, element)) return;
  if (nudge(event, editor, path, element)) return;
  if (key === "]") editor.commit((album) => moveLayer(album, path, "up"));
  else if (key === "[") editor.commit((album) => moveLayer(album, path, "down"));
}
