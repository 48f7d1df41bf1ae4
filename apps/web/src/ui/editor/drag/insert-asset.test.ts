import { findElement, type Album, type ElementPath, type Pane } from "@quilmora/domain";
import { describe, expect, it } from "vitest";
import { testAlbum } from "../commands/fake-editor";
import { assetTargetAt, insertAsset } from "./insert-asset";

const asset = { id: "b".repeat(64), name: "logo", width: 300, height: 300 };

function editorOver(album: Album) {
  const state = { album, steps: 0, selection: null as ElementPath | null, side: "left" as string };
  const spread = album.spreads[0]!;
  return {
    state,
    spread,
    activePane: spread.panes[0]!,
    aspectOf: () => 1.5,
    commit: (edit: (album: Album) => Album) => {
      const next = edit(state.album);
      if (next !== state.album) state.steps++;
      state.album = next;
    },
    setSide: (side: string) => void (state.side = side),
    setSelection: (path: ElementPath | null) => void (state.selection = path),
  };
}

describe("assetTargetAt", () => {
  const [left, right] = testAlbum().spreads[0]!.panes as [Pane, Pane];
  const full: Pane = { ...left, id: "f", side: "full" };

  it.each([
    ["left of the middle", [left, right], 25, 40, "s1l", 50],
    ["at the middle", [left, right], 50, 40, "s1r", 0],
    ["on the right page", [left, right], 80, 40, "s1r", 60],
    ["one full pane", [full], 80, 40, "f", 80],
  ] as const)("%s", (_case, panes, px, py, paneId, x) => {
    const target = assetTargetAt(panes, px, py);
    expect(target?.pane.id).toBe(paneId);
    expect(target?.x).toBeCloseTo(x);
    expect(target?.y).toBe(py);
  });
});

describe("insertAsset", () => {
  it("adds the image at the drop point in one step, selects it and follows the pane's side", () => {
    const editor = editorOver(testAlbum());
    const right = editor.spread.panes[1]!;
    insertAsset(editor, () => "n1", asset, { pane: right, x: 60, y: 40 });
    expect(editor.state.steps).toBe(1);
    expect(editor.state.selection).toEqual({ spreadId: "s1", paneId: "s1r", elementId: "n1" });
    expect(editor.state.side).toBe("right");
    const element = findElement(editor.state.album, editor.state.selection!);
    expect(element?.type).toBe("asset");
    expect(element!.x + element!.w / 2).toBeCloseTo(60);
  });

  it("centres the image on the active pane without a point", () => {
    const editor = editorOver(testAlbum());
    insertAsset(editor, () => "n2", asset);
    const element = findElement(editor.state.album, { spreadId: "s1", paneId: "s1l", elementId: "n2" });
    expect(element!.x + element!.w / 2).toBeCloseTo(50);
    expect(element!.y + element!.h / 2).toBeCloseTo(50);
  });
});
