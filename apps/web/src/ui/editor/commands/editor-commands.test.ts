import { MAX_SPREADS } from "@quilmora/domain";
import { setLang } from "@quilmora/i18n";
import { afterEach, describe, expect, it } from "vitest";
import { buildMenus, type AppMenuInput } from "../../menu/menu-model";
import { editorMenus } from "../menu/editor-menu-bar";
import { shownCommands } from "./command-search";
import { editorCommands, spreadFromParam, ZOOMS } from "./editor-commands";
import { FakeEditor, FakePageEditor, onFirstPane, testAlbum } from "./fake-editor";
import { fromEditorCommands, fromMenus } from "./palette-commands";

afterEach(() => setLang("vi"));

/** Leaves nowhere; ids n1, n2, … from each new context. */
function context() {
  let ids = 0;
  return { go: () => undefined, newId: () => `n${(ids += 1)}` };
}

function appMenus(editor: FakeEditor, email = "lan@studio.test") {
  const input = {
    user: { email },
    theme: "dark",
    largeText: false,
    lang: "vi",
    mac: false,
    metricsOn: false,
    path: "/album/a1",
    go: () => undefined,
    openSettings: () => undefined,
    open: () => undefined,
    logout: () => undefined,
    setTheme: () => undefined,
    setLargeText: () => undefined,
    setLang: () => undefined,
    setMetrics: () => undefined,
    extra: editorMenus(editor),
  } satisfies AppMenuInput;
  return buildMenus(input);
}

/** The whole list the search ranks: the editor's commands, then the menu bar's entries. */
function catalogue(editor: FakeEditor = new FakePageEditor()) {
  return [...fromEditorCommands(editorCommands(editor, context()), false), ...fromMenus(appMenus(editor))];
}

describe("command search over the editor's catalogue", () => {
  it.each([
    ["bo cuc", "Chuyển bố cục kế tiếp"],
    ["Bố cục", "Chuyển bố cục kế tiếp"],
    ["phong to", "Phóng to"],
    ["hoan tac", "Hoàn tác"],
    ["phim tat", "Phím tắt"],
    ["lat toi", "Mặt sau"],
    ["bia", "Sửa bìa album"],
    ["nhu sach", "Xem như sách"],
    ["xuat", "Xuất file"],
    ["pdf", "Xuất file"],
  ])("%s lists %s first", (query, first) => {
    expect(shownCommands(catalogue(), query, [])[0]?.name).toBe(first);
  });

  it("finds the three zoom commands through their English keywords", () => {
    setLang("en");
    const names = shownCommands(catalogue(), "zoom", []).map((command) => command.name);
    expect(names.slice(0, 3).sort()).toEqual(["Fit to screen", "Zoom in", "Zoom out"]);
  });

  it("lists what cannot run last while the query is blank, each part in its order", () => {
    const list = shownCommands(catalogue(), " ", []);
    const firstDisabled = list.findIndex((command) => command.disabled);
    expect(firstDisabled).toBeGreaterThan(0);
    expect(list.slice(firstDisabled).every((command) => command.disabled)).toBe(true);
    expect(list.slice(firstDisabled).map((command) => command.id)).toEqual(
      catalogue()
        .filter((command) => command.disabled)
        .map((command) => command.id),
    );
  });

  it("shows the shortcut table's keys, Mac caps on a Mac", () => {
    const keys = (mac: boolean) =>
      new Map(fromEditorCommands(editorCommands(new FakeEditor(), context()), mac).map((c) => [c.id, c.keys]));
    expect(keys(false).get("layout-prev")).toEqual(["Shift", "L"]);
    expect(keys(true).get("layout-prev")).toEqual(["⇧", "L"]);
    expect(keys(false).get("delete")).toEqual(["Delete"]);
    expect(keys(false).get("spread-next")).toEqual([]);
  });
});

describe("menu entries as commands", () => {
  it("keeps no address or count in an id, and leaves out the search's own entry and repeats", () => {
    const editor = new FakeEditor();
    const menus = appMenus(editor, "lan@studio.test");
    const other = fromMenus(appMenus(editor, "minh@studio.test"));
    const commands = fromMenus(menus);
    const logout = commands.find((command) => command.id.startsWith("menu:account:"));
    expect(logout?.id).toBe("menu:account:Đăng xuất");
    expect(other.find((command) => command.id.startsWith("menu:account:"))?.id).toBe(logout?.id);
    expect(commands.some((command) => command.name.startsWith("Tìm lệnh"))).toBe(false);
    expect(new Set(commands.map((command) => command.name)).size).toBe(commands.length);
    expect(commands.find((command) => command.name === "Phím tắt")?.keywords).toBe("Trợ giúp ?");
  });

  it("carries the Edit menu's undo state, the same the toolbar shows", () => {
    const editor = new FakeEditor();
    const undo = () => fromMenus(appMenus(editor)).find((command) => command.id === "menu:edit:Hoàn tác");
    expect(undo()?.disabled).toBe(true);
    editor.commit((album) => ({ ...album, name: "Khác" }));
    expect(undo()?.disabled).toBe(false);
    expect(undo()?.keys).toEqual(["Ctrl", "Z"]);
  });
});

describe("editor commands", () => {
  const byId = (editor: FakeEditor) => new Map(editorCommands(editor, context()).map((c) => [c.id, c]));

  it("adds a blank spread after the current one and opens it", () => {
    const editor = new FakeEditor();
    editor.setSpreadIndex(1);
    byId(editor).get("spread-add")!.run();
    expect(editor.book.spreads.map((spread) => spread.id)).toEqual(["s1", "s2", "n1", "s3"]);
    expect(editor.book.spreads[2]!.panes.map((pane) => [pane.side, pane.elements.length])).toEqual([
      ["left", 0],
      ["right", 0],
    ]);
    expect(editor.spreadIndex).toBe(2);
    expect(editor.past).toHaveLength(1);
  });

  it("refuses a spread past the cap, says why and stays", () => {
    const editor = new FakeEditor(testAlbum(MAX_SPREADS));
    editor.setSpreadIndex(5);
    byId(editor).get("spread-add")!.run();
    expect(editor.book.spreads).toHaveLength(MAX_SPREADS);
    expect(editor.past).toHaveLength(0);
    expect(editor.spreadIndex).toBe(5);
    expect(editor.messages).toEqual([`Album đã đủ ${MAX_SPREADS} mặt, không thêm được mặt nữa.`]);
  });

  it.each([
    [0.5, true, false],
    [1, false, false],
    [3, false, true],
  ])("zoom %d: zoom out disabled %s, zoom in disabled %s", (zoom, outOff, inOff) => {
    const editor = new FakeEditor();
    editor.zoom = zoom;
    expect([byId(editor).get("zoom-out")!.disabled, byId(editor).get("zoom-in")!.disabled]).toEqual([outOff, inOff]);
  });

  it("steps the zoom through every step and back to fit", () => {
    const editor = new FakeEditor();
    editor.zoom = ZOOMS[0]!;
    const seen = [editor.zoom];
    while (!byId(editor).get("zoom-in")!.disabled) {
      byId(editor).get("zoom-in")!.run();
      seen.push(editor.zoom);
    }
    expect(seen).toEqual(ZOOMS);
    byId(editor).get("zoom-fit")!.run();
    expect(editor.zoom).toBe(1);
  });

  it("navigates within the real album and works on the selection", () => {
    const editor = new FakeEditor();
    expect(byId(editor).get("spread-prev")!.disabled).toBe(true);
    expect(byId(editor).get("delete")!.disabled).toBe(true);
    editor.setSpreadIndex(2);
    expect(byId(editor).get("spread-next")!.disabled).toBe(true);
    editor.setSelection(onFirstPane("framed"));
    byId(editor).get("layer-up")!.run();
    expect(editor.book.spreads[0]!.panes[0]!.elements.map((element) => element.id)).toEqual(["box", "framed"]);
    byId(editor).get("delete")!.run();
    expect(editor.book.spreads[0]!.panes[0]!.elements.map((element) => element.id)).toEqual(["box"]);
    expect(editor.selection).toBeNull();
  });

  it("sets the binding once; the one in force is disabled", () => {
    const editor = new FakeEditor();
    expect(byId(editor).get("binding-flat")!.disabled).toBe(true);
    byId(editor).get("binding-sheet")!.run();
    expect(editor.book.spec.binding).toBe("sheet");
    expect(byId(editor).get("binding-sheet")!.disabled).toBe(true);
  });
});

describe("editor commands in cover mode", () => {
  /** On the cover of a three-spread album whose last spread was being edited. */
  function onCover() {
    const went: string[] = [];
    const editor = new FakePageEditor();
    editor.setSpreadIndex(2);
    editor.cover.openCover();
    const commands = new Map(
      editorCommands(editor, { ...context(), go: (path) => void went.push(path) }).map((c) => [c.id, c]),
    );
    return { editor, went, command: (id: string) => commands.get(id)! };
  }

  it.each([
    ["spread-prev", true],
    ["spread-next", false],
    ["spread-add", true],
    ["spread-remove", true],
    ["cover", false],
    ["overview", false],
    ["flip", false],
    ["export", false],
  ])("%s is disabled: %s", (id, disabled) => {
    expect(onCover().command(id).disabled).toBe(disabled);
  });

  it.each([
    ["spread-next opens the first spread", "spread-next", { spreadIndex: 0, view: null }],
    ["cover goes back to the inner pages", "cover", { spreadIndex: 2, view: null }],
    ["flip opens the book at the spread being edited", "flip", { spreadIndex: 2, view: { kind: "flip", from: 2 } }],
    ["overview opens the whole album", "overview", { spreadIndex: 2, view: { kind: "overview" } }],
  ])("%s and leaves cover mode", (_, id, after) => {
    const { editor, command } = onCover();
    command(id).run();
    expect({ spreadIndex: editor.spreadIndex, view: editor.view }).toEqual(after);
    expect(editor.cover.on).toBe(false);
    expect(editor.past).toHaveLength(0);
  });

  it('names the cover command by the mode: "Về các trang ruột" on the cover, "Sửa bìa album" off it', () => {
    const { editor, command } = onCover();
    expect(command("cover").name).toBe("Về các trang ruột");
    command("cover").run();
    const off = editorCommands(editor, context()).find((c) => c.id === "cover")!;
    expect(off.name).toBe("Sửa bìa album");
    off.run();
    expect(editor.cover.on).toBe(true);
  });

  it("export leaves for the album's export page", () => {
    const { went, command } = onCover();
    command("export").run();
    expect(went).toEqual(["/album/a1/xuat"]);
  });
});

describe("spreadFromParam", () => {
  it.each([
    ["999", 10, 9],
    ["3", 10, 2],
    ["2.7", 10, 1],
    ["1", 10, 0],
    ["0", 10, null],
    ["-4", 10, null],
    ["abc", 10, null],
    ["", 10, null],
    [null, 10, null],
    ["5", 0, null],
  ])("mat=%s over %d spreads opens %s", (value, count, index) => {
    expect(spreadFromParam(value, count)).toBe(index);
  });
});
