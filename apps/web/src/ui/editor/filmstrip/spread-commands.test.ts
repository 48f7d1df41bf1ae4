// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { editorCommands } from "../commands/editor-commands";
import { FakePageEditor, testAlbum } from "../commands/fake-editor";
import { handleEditorKey } from "../keys/editor-keys";

const pageEditor = (spreads: number) => new FakePageEditor(testAlbum(spreads));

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

  it.each([
    ["the overview: only undo and redo act", { kind: "overview" } as const, "Khác"],
    ["the flip book: no key acts", { kind: "flip", from: 0 } as const, "changed"],
  ])("while a view is open, %s", (_, view, name) => {
    const editor = pageEditor(2);
    editor.setView(view);
    editor.commit((album) => ({ ...album, name: "Khác" }));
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
        { editor, mac: false, overlayShowing: () => false },
      );
    for (const key of ["l", "t", "?"]) press(key);
    press("k", { ctrlKey: true });
    expect([editor.cycled, editor.tool, editor.shortcutsOpen, editor.panel]).toEqual([[], "select", false, null]);
    press("z", { ctrlKey: true });
    expect(editor.book.name).toBe(name);
  });
});
