// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { editorCommands } from "../commands/editor-commands";
import { FakeEditor, testAlbum } from "../commands/fake-editor";
import type { EditorView } from "../editor-types";
import { handleEditorKey } from "../keys/editor-keys";
import type { RemovalKind } from "./spread-removal";

/** The fake editor with the page's overview and removal. */
class PageEditor extends FakeEditor {
  asked: [RemovalKind, string][] = [];
  view: EditorView | null = null;
  setView = (view: EditorView | null) => void (this.view = view);
  requestRemoval = (kind: RemovalKind, spreadId: string) => void this.asked.push([kind, spreadId]);
}
const pageEditor = (spreads: number) => new PageEditor(testAlbum(spreads));

const context = { go: () => undefined, newId: () => "n" };

describe("spread commands", () => {
  it("spread-remove asks the removal for the current spread, and rests with one spread", () => {
    const editor = pageEditor(3);
    editor.setSpreadIndex(2);
    const remove = editorCommands(editor, context).find((command) => command.id === "spread-remove")!;
    expect(remove.disabled).toBe(false);
    remove.run();
    expect(editor.asked).toEqual([["remove", "s3"]]);
    const single = pageEditor(1);
    expect(editorCommands(single, context).find((command) => command.id === "spread-remove")!.disabled).toBe(true);
  });

  it("overview opens the whole-album view", () => {
    const editor = pageEditor(2);
    editorCommands(editor, context)
      .find((command) => command.id === "overview")!
      .run();
    expect(editor.view).toEqual({ kind: "overview" });
  });

  it("while the overview is open only undo and redo keys act", () => {
    const editor = pageEditor(2);
    editor.setView({ kind: "overview" });
    editor.commit((album) => ({ ...album, name: "changed" }));
    const press = (key: string, extra: { ctrlKey?: boolean } = {}) =>
      handleEditorKey(
        {
          key,
          code: "",
          ctrlKey: false,
          metaKey: false,
          shiftKey: false,
          altKey: false,
          repeat: false,
          target: null,
          preventDefault: () => undefined,
          ...extra,
        },
        { editor, mac: false, overlayShowing: () => true },
      );
    press("l");
    press("t");
    expect(editor.cycled).toEqual([]);
    expect(editor.tool).toBe("select");
    press("z", { ctrlKey: true });
    expect(editor.book.name).not.toBe("changed");
  });
});
