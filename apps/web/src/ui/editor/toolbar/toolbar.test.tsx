// @vitest-environment jsdom
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { MemoryRouter } from "react-router";
import { afterEach, describe, expect, it } from "vitest";
import type { Services } from "../../../app/services";
import { ServicesCtx } from "../../app-context";
import { editorCommands } from "../commands/editor-commands";
import { FakePageEditor, testAlbum } from "../commands/fake-editor";
import { Toolbar } from "./toolbar";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

/** The toolbar's buttons by their tooltip, each with the command it runs. */
const BUTTONS: Readonly<Record<string, string>> = {
  "Công cụ chọn và kéo (V)": "tool-select",
  "Công cụ chữ: bấm vào trang để gõ (T)": "tool-text",
  "Sửa bìa album: bìa trước, gáy, bìa sau": "cover",
  "Đang sửa bìa. Bấm để về các trang": "cover",
  "Mặt trước": "spread-prev",
  "Mặt sau": "spread-next",
  "Xem cả cuốn, đổi thứ tự mặt": "overview",
  "Xem như sách, lật từng trang": "flip",
  "Thêm mặt trống phía sau mặt này": "spread-add",
  "Xoá mặt này (Ctrl + Z để lấy lại)": "spread-remove",
  "Bố cục trước (Shift + L)": "layout-prev",
  "Chuyển bố cục, giữ nguyên ảnh (phím L)": "layout-next",
  "Thu nhỏ": "zoom-out",
  "Vừa khung": "zoom-fit",
  "Phóng to": "zoom-in",
  "Bắt dính: tự gióng thẳng hàng khi kéo (giữ Ctrl để tạm đảo bật / tắt)": "snap",
  "Lịch sử: quay về bản đã lưu trước đó": "history",
  "Góp ý của khách": "review",
  "In liền trang (album mở phẳng)": "binding-flat",
  "In tờ rời": "binding-sheet",
};
/** Buttons of the history itself, which has no command. */
const NOT_COMMANDS = new Set(["Hoàn tác (Ctrl + Z)", "Làm lại (Ctrl + Y)"]);

let root: Root | undefined;

afterEach(() => {
  act(() => root?.unmount());
  document.body.innerHTML = "";
});

function render(editor: FakePageEditor) {
  const services = { id: () => "n1" } as unknown as Services;
  const host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  act(() =>
    root!.render(
      <MemoryRouter>
        <ServicesCtx.Provider value={services}>
          <Toolbar editor={editor} />
        </ServicesCtx.Provider>
      </MemoryRouter>,
    ),
  );
}

describe("the toolbar's enabled states", () => {
  it.each([
    ["the first spread, printed lay-flat", () => new FakePageEditor(), ["spread-prev", "binding-flat"]],
    [
      "a single spread on loose sheets at the largest zoom",
      () => {
        const editor = new FakePageEditor(testAlbum(1));
        editor.book = { ...editor.book, spec: { ...editor.book.spec, binding: "sheet" } };
        editor.zoom = 3;
        return editor;
      },
      ["spread-prev", "spread-next", "spread-remove", "zoom-in", "binding-sheet"],
    ],
    [
      "the cover at the smallest zoom, with no layout to switch",
      () => {
        const editor = new FakePageEditor();
        editor.coverOn = true;
        editor.zoom = 0.5;
        editor.canCycle = false;
        return editor;
      },
      ["spread-prev", "spread-add", "spread-remove", "layout-prev", "layout-next", "zoom-out", "binding-flat"],
    ],
    [
      "the last spread",
      () => {
        const editor = new FakePageEditor();
        editor.setSpreadIndex(2);
        return editor;
      },
      ["spread-next", "binding-flat"],
    ],
  ])("%s", (_state, make, disabled) => {
    const editor = make();
    render(editor);
    const commands = new Map(editorCommands(editor, { go: () => undefined, newId: () => "n1" }).map((c) => [c.id, c]));
    const buttons = [...document.querySelectorAll<HTMLButtonElement>("[role=toolbar] button:not(.album-name)")]
      .map((button) => ({ button, tip: button.getAttribute("data-tip") ?? button.title }))
      .filter(({ tip }) => !NOT_COMMANDS.has(tip));

    const shown = buttons.map(({ button, tip }) => {
      const id = BUTTONS[tip];
      expect(id, `a command for the button "${tip}"`).toBeDefined();
      expect(button.disabled, id).toBe(commands.get(id!)!.disabled);
      return id!;
    });
    expect(new Set(shown)).toEqual(new Set(Object.values(BUTTONS)));
    expect(buttons.filter(({ button }) => button.disabled).map(({ tip }) => BUTTONS[tip])).toEqual(disabled);
  });
});
