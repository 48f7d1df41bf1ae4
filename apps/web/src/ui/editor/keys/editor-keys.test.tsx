// @vitest-environment jsdom
import { AppError } from "@quilmora/application";
import { updateElement, type PhotoElement } from "@quilmora/domain";
import { act, useEffect, useReducer, useRef } from "react";
import { createRoot, type Root } from "react-dom/client";
import { MemoryRouter } from "react-router";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { Services } from "../../../app/services";
import { ServicesCtx } from "../../app-context";
import type { MenuDef } from "../../menu/menu-model";
import { FakePageEditor, onFirstPane } from "../commands/fake-editor";
import { Toolbar } from "../toolbar/toolbar";
import { EditorKeys } from "./editor-keys-layer";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root;
let editor: FakePageEditor;
let recent: string[];

function Harness() {
  const [, redraw] = useReducer((n: number) => n + 1, 0);
  const menusRef = useRef<readonly MenuDef[] | null>(null);
  useEffect(() => {
    editor.changed = redraw;
  }, []);
  return (
    <>
      <Toolbar editor={editor} />
      <EditorKeys editor={editor} menusRef={menusRef} />
    </>
  );
}

beforeEach(() => {
  editor = new FakePageEditor();
  recent = [];
  let ids = 0;
  const services = {
    appInfo: { webVersion: "dev", shell: null },
    id: () => `n${(ids += 1)}`,
    recentCommands: { list: () => [...recent], push: (id: string) => void recent.unshift(id) },
  } as unknown as Services;
  const host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  act(() =>
    root.render(
      <MemoryRouter>
        <ServicesCtx.Provider value={services}>
          <Harness />
        </ServicesCtx.Provider>
      </MemoryRouter>,
    ),
  );
});

afterEach(() => {
  act(() => root.unmount());
  document.body.innerHTML = "";
});

function press(
  key: string,
  init: KeyboardEventInit = {},
  target: EventTarget = document.activeElement ?? document.body,
) {
  const event = new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true, ...init });
  act(() => void target.dispatchEvent(event));
  return event;
}

function type(input: HTMLInputElement, text: string) {
  const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!;
  act(() => {
    setValue.call(input, text);
    input.dispatchEvent(new Event("input", { bubbles: true }));
  });
}

const button = (name: string) =>
  [...document.querySelectorAll("button")].find(
    (element) => element.getAttribute("aria-label") === name || element.title === name || element.textContent === name,
  )!;

const element = (id: string) => editor.book.spreads[0]!.panes[0]!.elements.find((e) => e.id === id)!;
const framed = () => element("framed") as PhotoElement;

function startRenaming(): HTMLInputElement {
  act(() => button("Cưới Lan & Minh").click());
  const input = document.querySelector<HTMLInputElement>('input[aria-label="Tên album"]')!;
  input.focus();
  return input;
}

describe("the command search key", () => {
  it("opens the search from the album name field, where Ctrl + Z stays with the field", () => {
    editor.commit((album) => ({ ...album, name: "Cưới Lan & Minh " }));
    const field = startRenaming();

    const undo = press("z", { ctrlKey: true });
    expect(undo.defaultPrevented).toBe(false);
    expect(editor.past).toHaveLength(1);

    expect(press("k", { ctrlKey: true }).defaultPrevented).toBe(true);
    expect(editor.panel).toBe("command");
    expect(document.activeElement?.getAttribute("role")).toBe("combobox");

    // Leaving the field saved it, so the renaming is over: closing the search focuses the name's button.
    expect(field.isConnected).toBe(false);
    press("k", { ctrlKey: true });
    expect(editor.panel).toBeNull();
    expect(document.activeElement).toBe(button("Cưới Lan & Minh"));
  });

  it("does not open over the shortcut sheet, which holds the focus until Esc gives it back", () => {
    const opener = button("Vừa khung");
    opener.focus();
    press("?", { shiftKey: true });
    expect(editor.shortcutsOpen).toBe(true);
    expect(document.activeElement?.getAttribute("aria-label")).toBe("Danh sách phím tắt");
    press("k", { ctrlKey: true });
    expect(editor.panel).toBeNull();
    press("Escape");
    expect(editor.shortcutsOpen).toBe(false);
    expect(document.activeElement).toBe(opener);
  });

  it("lists the 31 keys by group, the overview's and the book's among them", () => {
    press("?", { shiftKey: true });
    const groups = [...document.querySelectorAll(".sheet-list section")].map((section) => [
      section.querySelector("h3")!.textContent,
      section.querySelectorAll(".sheet-entry").length,
    ]);
    expect(groups).toEqual([
      ["Chọn và dời", 13],
      ["Ảnh trong ô", 6],
      ["Trang", 4],
      ["Hoàn tác", 2],
      ["Xem", 6],
    ]);
    const entry = (label: string) =>
      [...document.querySelectorAll(".sheet-entry")]
        .find((node) => node.querySelector("dd")!.textContent === label)!
        .querySelector("dt")!.textContent;
    expect(entry('Trong "Cả cuốn": dời mặt đang chọn sang chỗ khác')).toBe("Alt+← ↑ → ↓");
    expect(entry("Khi xem như sách: lật trang")).toBe("← hoặc →");
    expect(entry("Dán kiểu vào vật đang chọn")).toBe("Ctrl+Alt+V");
  });

  it('runs "phong to" with Enter: zoom 150 %, remembered, focus back where it was', async () => {
    const opener = button("Vừa khung");
    opener.focus();
    press("k", { ctrlKey: true });
    const search = document.activeElement as HTMLInputElement;
    type(search, "phong to");
    expect(document.querySelector('[role="option"][aria-selected="true"]')?.textContent).toContain("Phóng to");
    press("Enter");
    await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
    expect(editor.zoom).toBe(1.5);
    expect(editor.panel).toBeNull();
    expect(recent).toEqual(["zoom-in"]);
    expect(document.activeElement).toBe(opener);
    expect(button("Vừa khung").textContent).toBe("150%");
  });

  it("moves the active row round both ends and says when nothing matches", () => {
    press("k", { ctrlKey: true });
    const search = document.activeElement as HTMLInputElement;
    type(search, "zzqx");
    expect(document.querySelector('[role="status"]')?.textContent).toBe('Không có lệnh nào khớp "zzqx".');
    type(search, "thu");
    const active = () => document.querySelector('[role="option"][aria-selected="true"]')?.textContent;
    const first = active();
    press("ArrowUp");
    const last = active();
    expect(last).not.toBe(first);
    press("ArrowDown");
    expect(active()).toBe(first);
  });
});

describe("editor keys", () => {
  it("zooms a held + one step at a time up to 3 as one undo step; + at 3 records nothing", () => {
    editor.setSelection(onFirstPane("framed"));
    press("=", { code: "Equal" });
    for (let i = 0; i < 40; i += 1) press("=", { code: "Equal", repeat: true });
    expect(framed().crop.zoom).toBe(3);
    expect(editor.past).toHaveLength(1);
    expect(press("=", { code: "Equal" }).defaultPrevented).toBe(true);
    expect(editor.past).toHaveLength(1);
    press("0", { code: "Digit0" });
    expect(framed().crop).toEqual({ x: 50, y: 40, zoom: 1 });
    expect(editor.past).toHaveLength(2);
  });

  it("moves the frame with Alt + arrow, the photo inside with a plain arrow", () => {
    editor.setSelection(onFirstPane("framed"));
    const before = framed();
    press("ArrowRight", { altKey: true });
    expect(framed().x).toBe(before.x + 0.5);
    expect(framed().crop).toEqual(before.crop);
    press("ArrowRight", { altKey: true, shiftKey: true });
    expect(framed().x).toBe(before.x + 2.5);
    // The photo is narrower than its frame: it has room to move only up and down.
    press("ArrowDown");
    expect(framed().x).toBe(before.x + 2.5);
    expect(framed().crop.y).toBeLessThan(before.crop.y);
    expect(editor.past).toHaveLength(3);
  });

  it("moves a locked element between layers with ] and [, never with the arrows", () => {
    editor.commit((album) => updateElement(album, onFirstPane("framed"), { locked: true }));
    editor.setSelection(onFirstPane("framed"));
    const order = () => editor.book.spreads[0]!.panes[0]!.elements.map((e) => e.id);
    expect(press("]").defaultPrevented).toBe(false);
    expect(order()).toEqual(["box", "framed"]);
    press("[");
    expect(order()).toEqual(["framed", "box"]);
    const x = framed().x;
    for (const init of [{}, { altKey: true }, { shiftKey: true }]) {
      expect(press("ArrowLeft", init).defaultPrevented).toBe(false);
    }
    expect(framed().x).toBe(x);
  });

  it("nudges an element without a photo with the plain arrows", () => {
    editor.setSelection(onFirstPane("box"));
    const { x, y } = element("box");
    press("ArrowDown");
    press("ArrowLeft", { shiftKey: true });
    expect([element("box").x, element("box").y]).toEqual([x - 2, y + 0.5]);
  });

  it.each([
    ["L", { key: "l" }, (e: FakePageEditor) => e.cycled, [1]],
    ["Shift + L", { key: "L", shiftKey: true }, (e: FakePageEditor) => e.cycled, [-1]],
    ["T", { key: "t" }, (e: FakePageEditor) => e.tool, "text"],
    ["?", { key: "?", shiftKey: true }, (e: FakePageEditor) => e.shortcutsOpen, true],
    ["Esc", { key: "Escape" }, (e: FakePageEditor) => e.selection, null],
    ["Delete", { key: "Delete" }, (e: FakePageEditor) => e.book.spreads[0]!.panes[0]!.elements.length, 1],
  ] as const)("%s", (_name, { key, ...init }, read, expected) => {
    editor.setSelection(onFirstPane("box"));
    press(key, init);
    expect(read(editor)).toEqual(expected);
  });

  it("leaves the keys to an open sheet or dialog, Esc with the text tool on only ends the tool", () => {
    editor.setSelection(onFirstPane("box"));
    press("t");
    press("Escape");
    expect([editor.tool, editor.selection?.elementId]).toEqual(["select", "box"]);
    act(() => editor.setShortcutsOpen(true));
    press("l");
    press("Delete");
    expect(editor.cycled).toEqual([]);
    expect(editor.selected).not.toBeNull();
  });

  it("undoes with Ctrl + Z and redoes with Ctrl + Shift + Z or Ctrl + Y", () => {
    editor.setSelection(onFirstPane("box"));
    press("ArrowUp");
    press("ArrowUp");
    const moved = editor.book;
    press("z", { ctrlKey: true });
    press("z", { ctrlKey: true });
    expect(editor.past).toHaveLength(0);
    press("Z", { ctrlKey: true, shiftKey: true });
    press("y", { ctrlKey: true });
    expect(editor.book).toBe(moved);
  });
});

describe("toolbar", () => {
  const nameButton = () => document.querySelector<HTMLButtonElement>(".album-name");

  it.each([
    ["a 100-character name keeps its first 80", "a".repeat(100), "a".repeat(80), 1],
    ["blanks keep the old name", "   ", "Cưới Lan & Minh", 0],
    ["the same name records nothing", " Cưới Lan & Minh ", "Cưới Lan & Minh", 0],
  ])("%s", (_name, typed, saved, steps) => {
    const input = startRenaming();
    type(input, typed);
    press("Enter");
    expect(editor.book.name).toBe(saved);
    expect(editor.past).toHaveLength(steps);
    expect(nameButton()?.textContent).toBe(saved);
  });

  it("cancels renaming with Esc and goes no further", () => {
    editor.setSelection(onFirstPane("box"));
    const input = startRenaming();
    type(input, "Khác");
    press("Escape");
    expect(editor.book.name).toBe("Cưới Lan & Minh");
    expect(editor.selection).not.toBeNull();
    expect(nameButton()).not.toBeNull();
  });

  it("shows the save error's code, and its title in the tooltip", () => {
    act(() => {
      editor.saveState = "error";
      editor.saveError = new AppError("QMR-302");
      editor.changed();
    });
    const status = document.querySelector(".save-status")!;
    expect(status.textContent).toBe("30 × 20 cm · Chưa lưu được · QMR-302");
    expect(status.getAttribute("title")).toBe(`QMR-302: ${editor.saveError!.info.title}`);
  });

  it("orders its zones' buttons: the cover before the spreads, history and review before the print style", () => {
    const labels = (zone: string) =>
      [...document.querySelectorAll(`.${zone} :is(button, a)`)].map(
        (element) => element.getAttribute("data-tip") ?? element.textContent,
      );
    expect(labels("toolbar-centre").slice(4, 11)).toEqual([
      "Sửa bìa album: bìa trước, gáy, bìa sau",
      "Mặt trước",
      "Mặt sau",
      "Xem cả cuốn, đổi thứ tự mặt",
      "Xem như sách, lật từng trang",
      "Thêm mặt trống phía sau mặt này",
      "Xoá mặt này (Ctrl + Z để lấy lại)",
    ]);
    expect(labels("toolbar-centre").at(-1)).toBe(
      "Bắt dính: tự gióng thẳng hàng khi kéo (giữ Ctrl để tạm đảo bật / tắt)",
    );
    expect(labels("toolbar-right")).toEqual([
      "Lịch sử: quay về bản đã lưu trước đó",
      "Góp ý của khách",
      "In liền trang (album mở phẳng)",
      "In tờ rời",
      "Thêm ảnh và tự dàn trang",
      "Xuất file",
    ]);
  });

  it('reads "Bìa" in cover mode, with the previous spread disabled and the next one leading to the first', () => {
    const indicator = () => document.querySelector(".page-indicator")?.textContent;
    act(() => editor.setSpreadIndex(2));
    act(() => button("Sửa bìa album: bìa trước, gáy, bìa sau").click());
    expect(indicator()).toBe("Bìa");
    expect(button("Mặt trước").disabled).toBe(true);
    expect(button("Thêm mặt trống phía sau mặt này").disabled).toBe(true);
    act(() => button("Mặt sau").click());
    expect(indicator()).toBe("Trang 1–2 / 6");
    expect(button("Sửa bìa album: bìa trước, gáy, bìa sau").getAttribute("aria-pressed")).toBe("false");
  });

  it("shows the pages of the current spread and keeps undo and redo to the history", () => {
    const indicator = () => document.querySelector(".page-indicator")?.textContent;
    expect(indicator()).toBe("Trang 1–2 / 6");
    act(() => button("Mặt sau").click());
    expect(indicator()).toBe("Trang 3–4 / 6");
    expect(button("Hoàn tác (Ctrl + Z)").disabled).toBe(true);
    act(() => button("Thêm mặt trống phía sau mặt này").click());
    expect(indicator()).toBe("Trang 5–6 / 8");
    expect(button("Hoàn tác (Ctrl + Z)").disabled).toBe(false);
    act(() => button("Hoàn tác (Ctrl + Z)").click());
    expect(button("Làm lại (Ctrl + Y)").disabled).toBe(false);
  });
});
