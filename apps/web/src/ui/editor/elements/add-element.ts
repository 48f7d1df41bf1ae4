import { addElement, type Element, type Pane } from "@quilmora/domain";
import type { EditorApi } from "../editor-types";

export type AddEditor = Pick<EditorApi, "spread" | "activePane" | "aspectOf" | "commit" | "setSelection">;

/**
 * Adds what `make` builds for the active pane in one undo step and selects the first of it. `make` gets the
 * pane and its aspect (width / height in print).
 */
export function addToActivePane(editor: AddEditor, make: (pane: Pane, aspect: number) => readonly Element[]): boolean {
  const { spread, activePane } = editor;
  if (!spread || !activePane) return false;
  const elements = make(activePane, editor.aspectOf(activePane));
  if (elements.length === 0) return false;
  let added = false;
  editor.commit((album) => {
    let next = album;
    for (const element of elements) next = addElement(next, spread.id, activePane.id, element);
    added = next !== album;
    return next;
  });
  if (added) editor.setSelection({ spreadId: spread.id, paneId: activePane.id, elementId: elements[0]!.id });
  return added;
}
