import {
  addElement,
  findElement,
  newTextAt,
  removeElement,
  updateElement,
  type ElementPath,
  type Pane,
} from "@quilmora/domain";
import { useCallback, useEffect, useLayoutEffect, useRef } from "react";
import { useServices } from "../../app-context";
import type { EditorApi } from "../editor-types";
import { DEFAULT_TEXT_STYLE, textStyleOf, type TextStyle } from "./text-style";

export interface StageText {
  /** Typing in an existing, unlocked, horizontal text. */
  editText(path: ElementPath): void;
  /** A new empty text at a point in percent of the pane, typed into at once. */
  createTextAt(spreadId: string, pane: Pane, x: number, y: number): void;
  type(text: string): void;
  finishEdit(): void;
}

/** Typing in place: one undo step per typed text, none for a new text left empty or a text left unchanged. */
export function useStageText(editor: EditorApi): StageText {
  const selected = editor.selected;
  const { id } = useServices();
  const style = useRef<TextStyle>(DEFAULT_TEXT_STYLE);
  const finishing = useRef(false);
  // The last selected text gives the tool its style for the rest of the page's life.
  useEffect(() => {
    if (selected?.type === "text") style.current = textStyleOf(selected);
  }, [selected]);
  const latest = useRef(editor);
  useLayoutEffect(() => {
    latest.current = editor;
  });

  const editText = useCallback((path: ElementPath) => {
    const { album, begin, setSelection, setEditing } = latest.current;
    const element = album ? findElement(album, path) : undefined;
    if (!element || element.type !== "text" || element.locked || element.vertical) return;
    finishing.current = false;
    begin();
    setSelection(path);
    setEditing({ path, isNew: false, before: element.text });
  }, []);

  const createTextAt = useCallback(
    (spreadId: string, pane: Pane, x: number, y: number) => {
      const { begin, live, setSelection, setEditing, setSide, aspectOf } = latest.current;
      const element = newTextAt(id(), { ...style.current, text: "" }, aspectOf(pane), x, y);
      const path = { spreadId, paneId: pane.id, elementId: element.id };
      finishing.current = false;
      begin();
      let added = false;
      live((album) => {
        const next = addElement(album, spreadId, pane.id, element);
        added = next !== album;
        return next;
      });
      if (!added) {
        latest.current.discard();
        return;
      }
      if (pane.side !== "full") setSide(pane.side);
      setSelection(path);
      setEditing({ path, isNew: true, before: "" });
    },
    [id],
  );

  const type = useCallback((text: string) => {
    const { editing, live } = latest.current;
    if (!editing) return;
    live((album) => updateElement(album, editing.path, { text }));
  }, []);

  const finishEdit = useCallback(() => {
    const { editing, live, discard, setSelection, setEditing } = latest.current;
    if (!editing || finishing.current) return;
    // The box's blur and the key that closed it may both ask; only the first counts.
    finishing.current = true;
    setTimeout(() => (finishing.current = false), 0);
    let text = "";
    live((album) => {
      const element = findElement(album, editing.path);
      text = element?.type === "text" ? element.text : "";
      return text.trim() === "" ? removeElement(album, editing.path) : album;
    });
    if (text.trim() === "") {
      if (editing.isNew) discard();
      setSelection(null);
    } else if (!editing.isNew && text === editing.before) {
      discard();
    }
    setEditing(null);
  }, []);

  return { editText, createTextAt, type, finishEdit };
}
