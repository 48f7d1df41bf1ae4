import { addElement, newAssetElement, type IdFactory, type Pane } from "@quilmora/domain";
import type { EditorApi } from "../editor-types";
import { paneFrame } from "../stage/stage-geometry";
import type { DraggedAsset } from "./drag-data";

type AssetEditor = Pick<EditorApi, "spread" | "activePane" | "aspectOf" | "commit" | "setSide" | "setSelection">;

/** Where a dropped image goes: a pane and the point in percent of it. */
export interface AssetTarget {
  readonly pane: Pane;
  readonly x: number;
  readonly y: number;
}

/**
 * A new element showing the personal image, on the given pane at the point, or centred on the active pane; one
 * undo step, and the element becomes the selection.
 */
export function insertAsset(editor: AssetEditor, newId: IdFactory, asset: DraggedAsset, at?: AssetTarget): void {
  const { spread } = editor;
  const pane = at?.pane ?? editor.activePane;
  if (!spread || !pane) return;
  const id = newId();
  // Placement reads only the size and the name; the kind matters to print checks, which look the file up.
  const element = newAssetElement(
    id,
    { ...asset, kind: "raster" },
    editor.aspectOf(pane),
    pane.side,
    at ? { x: at.x, y: at.y } : undefined,
  );
  let added = false;
  editor.commit((album) => {
    const next = addElement(album, spread.id, pane.id, element);
    added = next !== album;
    return next;
  });
  if (!added) return;
  if (pane.side !== "full") editor.setSide(pane.side);
  editor.setSelection({ spreadId: spread.id, paneId: pane.id, elementId: id });
}

/**
 * The pane under a drop point given in percent of the trim, and the point in percent of that pane: the single
 * pane, else the left one below 50 % and the right one from 50 %.
 */
export function assetTargetAt(panes: readonly Pane[], px: number, py: number): AssetTarget | null {
  const pane =
    panes.length === 1 ? panes[0] : panes.find((candidate) => candidate.side === (px < 50 ? "left" : "right"));
  if (!pane) return null;
  const { ox, ow } = paneFrame(pane.side);
  return { pane, x: ((px - ox) / ow) * 100, y: py };
}
