// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { editorCommands } from "../commands/editor-commands";
import { FakeEditor, onFirstPane } from "../commands/fake-editor";
import { handleEditorKey } from "./editor-keys";

function setUp() {
  const editor = new FakeEditor();
  editor.selection = onFirstPane("box");
  const calls: string[] = [];
  const styles = { copy: () => void calls.push("copy"), paste: () => void calls.push("paste") };
  const press = (init: KeyboardEventInit, target: EventTarget = document.body) => {
    const event = new KeyboardEvent("keydown", { bubbles: true, cancelable: true, ...init });
    Object.defineProperty(event, "target", { value: target });
    handleEditorKey(event, { editor, mac: false, overlayShowing: () => false, styles });
  };
  return { editor, calls, styles, press };
}

describe("style keys", () => {
  it.each([
    ["Ctrl + Alt + C copies", { key: "c", code: "KeyC", ctrlKey: true, altKey: true }, ["copy"]],
    ["Ctrl + Alt + V pastes", { key: "v", code: "KeyV", ctrlKey: true, altKey: true }, ["paste"]],
    ["⌘ + Alt + C copies", { key: "ç", code: "KeyC", metaKey: true, altKey: true }, ["copy"]],
    ["the physical C key counts on any layout", { key: "j", code: "KeyC", ctrlKey: true, altKey: true }, ["copy"]],
    ["Shift held does nothing", { key: "C", code: "KeyC", ctrlKey: true, altKey: true, shiftKey: true }, []],
    ["Alt alone does nothing", { key: "c", code: "KeyC", altKey: true }, []],
    ["Ctrl alone does nothing", { key: "v", code: "KeyV", ctrlKey: true }, []],
  ])("%s", (_name, init, expected) => {
    const { calls, press } = setUp();
    press(init);
    expect(calls).toEqual(expected);
  });

  it("does nothing without a selection, in a typing field or under an open dialog", () => {
    const { editor, calls, press } = setUp();
    const copy = { key: "c", code: "KeyC", ctrlKey: true, altKey: true };
    const field = document.createElement("input");
    press(copy, field);
    editor.panel = "history";
    press(copy);
    editor.panel = null;
    editor.selection = null;
    press(copy);
    expect(calls).toEqual([]);
    // Ctrl + Alt + V without a selection still leaves V alone: the select tool stays as it was.
    editor.tool = "text";
    press({ key: "v", code: "KeyV", ctrlKey: true, altKey: true });
    expect([calls, editor.tool]).toEqual([[], "text"]);
  });
});

describe("style commands", () => {
  it("copies and pastes the selected element's style through the page's copied style", () => {
    const { editor, calls, styles } = setUp();
    const commands = new Map(
      editorCommands(editor, { go: () => undefined, newId: () => "n", styles }).map((c) => [c.id, c]),
    );
    expect([commands.get("copy-style")?.shortcutId, commands.get("paste-style")?.shortcutId]).toEqual([
      "copy-style",
      "paste-style",
    ]);
    commands.get("copy-style")!.run();
    commands.get("paste-style")!.run();
    expect(calls).toEqual(["copy", "paste"]);

    editor.selection = null;
    const idle = editorCommands(editor, { go: () => undefined, newId: () => "n", styles });
    expect(idle.filter((c) => c.id.endsWith("-style")).map((c) => c.disabled)).toEqual([true, true]);
  });

  it("lists them after the layer commands, and not at all where the page holds no copied style", () => {
    const { editor, styles } = setUp();
    const ids = (withStyles: boolean) =>
      editorCommands(editor, { go: () => undefined, newId: () => "n", ...(withStyles ? { styles } : {}) }).map(
        (c) => c.id,
      );
    expect(ids(true).slice(2, 7)).toEqual(["delete", "layer-up", "layer-down", "copy-style", "paste-style"]);
    expect(ids(false)).not.toContain("copy-style");
  });
});
