// @vitest-environment jsdom
import type { PrintCheckItem, PrintCheckReport } from "@quilmora/domain";
import { MemoryRouter } from "react-router";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { PrintCheckState } from "../../export/use-print-check";
import { testAlbum } from "../commands/fake-editor";
import { button, click, DialogEditor, mount } from "./dialogs.testing";
import { EditorDialogs } from "./editor-dialogs";

const state: { current: PrintCheckState } = { current: { report: null, checking: true } };
vi.mock("../../export/use-print-check", () => ({ usePrintCheck: () => state.current }));
vi.mock("../../account/use-personal-assets", () => ({ usePersonalAssets: () => ({ lookup: null }) }));
vi.mock("../../settings/use-settings", () => ({ useSettings: () => ({ values: { "color.outputSpace": "srgb" } }) }));

afterEach(() => document.body.replaceChildren());

const item = (code: string, place: PrintCheckItem["place"]): PrintCheckItem => ({
  category: "empty",
  level: "warning",
  code,
  place,
  template: "Còn ô ảnh trống, khi in sẽ là ô trắng",
  params: {},
});
const report = (...items: PrintCheckItem[]): PrintCheckReport => ({ items, grade: items.length ? "review" : "ready" });

function open(opener?: HTMLElement) {
  opener?.focus();
  const editor = new DialogEditor(testAlbum(3), "print-check");
  const view = mount({}, editor, () => (
    <MemoryRouter>
      <EditorDialogs editor={editor} />
    </MemoryRouter>
  ));
  return { editor, view };
}

describe("the print check dialog", () => {
  it("says it is checking until the first result", () => {
    state.current = { report: null, checking: true };
    open();
    expect(document.querySelector('[role="dialog"]')!.textContent).toContain("Đang kiểm…");
  });

  it("takes the user to a spread or into cover mode, closing first", () => {
    state.current = {
      report: report(item("PF-101", { kind: "spread", index: 1 }), item("PF-120", { kind: "cover" })),
      checking: false,
    };
    const { editor } = open();
    click(button("Đi tới Trang 3–4"));
    expect(editor.panel).toBeNull();
    expect(editor.spreadIndex).toBe(1);

    editor.setPanel("print-check");
    click(button("Đi tới Bìa"));
    expect(editor.panel).toBeNull();
    expect(editor.coverOpened).toBe(1);
  });

  it("focuses the first place's button, or the result region without one, and gives the focus back", () => {
    const opener = document.createElement("button");
    document.body.append(opener);
    state.current = { report: report(item("PF-101", { kind: "spread", index: 2 })), checking: false };
    const { editor, view } = open(opener);
    expect(document.activeElement).toBe(button("Đi tới Trang 5–6"));
    click(button("Đóng"));
    expect(editor.panel).toBeNull();
    expect(document.activeElement).toBe(opener);
    view.unmount();

    state.current = { report: report(), checking: false };
    open();
    expect(document.activeElement?.getAttribute("aria-label")).toBe("Kết quả kiểm tra");
  });
});
