import { describe, expect, it, vi } from "vitest";
import { editorCommands } from "../commands/editor-commands";
import { FakeEditor, testAlbum } from "../commands/fake-editor";

describe("the left panel commands", () => {
  const context = { go: () => undefined, newId: () => "n1" };

  it("open each tab of the rail, named after its panel, between the view and album commands", () => {
    const editor = new FakeEditor(testAlbum());
    const openTab = vi.fn();
    const commands = editorCommands(Object.assign(editor, { openTab }), context);
    const ids = commands.map((command) => command.id);
    const panels = commands.filter((command) => command.id.startsWith("panel-"));
    expect(panels.map((command) => [command.id, command.name, command.group])).toEqual([
      ["panel-photos", "Ảnh của album", "Mục bên trái"],
      ["panel-layout", "Mẫu bố cục", "Mục bên trái"],
      ["panel-text", "Chữ", "Mục bên trái"],
      ["panel-decor", "Trang trí", "Mục bên trái"],
      ["panel-bg", "Nền", "Mục bên trái"],
    ]);
    expect(ids.indexOf("panel-photos")).toBe(ids.indexOf("snap") + 1);
    expect(ids.indexOf("panel-bg")).toBe(ids.indexOf("binding-flat") - 1);
    panels[3]!.run();
    expect(openTab).toHaveBeenCalledWith("decor");
  });

  it("are absent without a rail to open", () => {
    const commands = editorCommands(new FakeEditor(testAlbum()), context);
    expect(commands.some((command) => command.id.startsWith("panel-"))).toBe(false);
  });
});
