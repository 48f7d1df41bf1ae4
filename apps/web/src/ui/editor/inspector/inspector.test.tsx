// @vitest-environment jsdom
import { LocalFontsStore } from "@quilmora/application";
import {
  newQr,
  newTypo,
  updateElement,
  TYPO_ORIGINAL_COLOR,
  type Album,
  type TextElement,
  type TypoElement,
} from "@quilmora/domain";
import { act, useEffect, useReducer } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { Services } from "../../../app/services";
import { ServicesCtx, SessionCtx, type SessionState } from "../../app-context";
import { FakeEditor, onFirstPane, testAlbum } from "../commands/fake-editor";
import type { EditorApi } from "../editor-types";
import { activePaneOf } from "../use-editor";
import { Inspector } from "./inspector";
import { metalPatch } from "./kind-sections";
import { copiedStyle, pasteStyleOn } from "./style-copy";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root;
let host: HTMLDivElement;
let editor: FakeEditor;

/** The fake editor as the page hands it over: a new object on every drawing. */
function apiOf(fake: FakeEditor): EditorApi {
  const spread = fake.book.spreads[fake.spreadIndex] ?? null;
  return {
    album: fake.album,
    book: fake.book,
    saveState: fake.saveState,
    loadError: null,
    saveError: null,
    flush: async () => undefined,
    commit: fake.commit,
    begin: fake.begin,
    live: fake.live,
    discard: () => {
      fake.past.pop();
    },
    retract: () => undefined,
    undo: fake.undo,
    redo: fake.redo,
    canUndo: fake.canUndo,
    canRedo: fake.canRedo,
    commitBook: fake.commit,
    liveBook: fake.live,
    tool: fake.tool,
    setTool: fake.setTool,
    editing: null,
    setEditing: () => undefined,
    spreadIndex: fake.spreadIndex,
    setSpreadIndex: fake.setSpreadIndex,
    spread,
    selection: fake.selection,
    setSelection: fake.setSelection,
    selected: fake.selected,
    side: "left",
    setSide: () => undefined,
    activePane: activePaneOf(spread, fake.selection, "left"),
    aspectOf: fake.aspectOf,
    arrangePhotos: () => undefined,
    cycleLayout: fake.cycleLayout,
    canCycle: fake.canCycle,
    sourceSync: { waiting: 0, regrant: async () => undefined },
    panel: null,
    setPanel: fake.setPanel,
    notify: fake.notify,
  };
}

function Harness() {
  const [, redraw] = useReducer((n: number) => n + 1, 0);
  useEffect(() => {
    editor.changed = redraw;
  }, []);
  return (
    <>
      <div className="editor-stage">
        <span data-testid="stage" />
      </div>
      <Inspector editor={apiOf(editor)} />
    </>
  );
}

function withText(album: Album, text: Partial<TextElement>): Album {
  const base = album.spreads[0]!.panes[0]!.elements[1]!;
  const element = {
    ...base,
    id: "words",
    type: "text",
    text: "Chào Lan!",
    font: "Montserrat",
    size: 4,
    color: "#222222",
    opacity: 0.5,
    align: "center",
    italic: false,
    weight: 400,
    letterSpacing: 0,
    lineHeight: 1.2,
    vertical: false,
    maskSlot: null,
    maskPhotoId: null,
    maskCrop: { x: 50, y: 50, zoom: 1 },
    maskGrayscale: false,
    maskBrightness: 1,
    ...text,
  } as TextElement;
  const [first, ...rest] = album.spreads;
  const [left, ...panes] = first!.panes;
  const code = newQr("code", "https://youtu.be/abc", { size: 21, modules: "f0" }, 1.5);
  return {
    ...album,
    spreads: [{ ...first!, panes: [{ ...left!, elements: [...left!.elements, element, code] }, ...panes] }, ...rest],
  };
}

beforeEach(async () => {
  editor = new FakeEditor(withText(testAlbum(), {}));
  copiedStyle.set(null);
  let ids = 0;
  const services = {
    id: () => `new${++ids}`,
    ensureFonts: async () => undefined,
    qrMatrix: async (link: string) => ({ size: link.length > 30 ? 25 : 21, modules: "ff" }),
    localFonts: new LocalFontsStore({ supported: false, list: async () => ({ status: "unsupported" }) }),
    layoutPrefs: { read: () => null, write: () => undefined },
  } as unknown as Services;
  const session = { user: null } as unknown as SessionState;
  host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  await act(async () =>
    root.render(
      <ServicesCtx.Provider value={services}>
        <SessionCtx.Provider value={session}>
          <Harness />
        </SessionCtx.Provider>
      </ServicesCtx.Provider>,
    ),
  );
});

afterEach(() => {
  act(() => root.unmount());
  host.remove();
});

const field = (label: string) =>
  [...host.querySelectorAll("label")].find((node) => node.textContent?.startsWith(label))!.control as
    HTMLInputElement | HTMLTextAreaElement;

/** Types into a field the way React sees it. */
function type(input: HTMLInputElement | HTMLTextAreaElement, value: string) {
  const proto = input instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
  Object.getOwnPropertyDescriptor(proto, "value")!.set!.call(input, value);
  input.dispatchEvent(new Event("input", { bubbles: true }));
}

const button = (label: string) =>
  [...host.querySelectorAll("button")].find(
    (node) => node.getAttribute("aria-label") === label || node.textContent?.trim() === label,
  )!;

const menuItem = (label: string) =>
  [...host.querySelectorAll<HTMLButtonElement>('[role="menuitem"]')].find((node) =>
    node.textContent?.startsWith(label),
  )!;

const select = (elementId: string) => act(() => editor.setSelection(onFirstPane(elementId)));
const text = () => editor.selected as TextElement;

describe("Inspector", () => {
  it("shows the page with nothing selected", () => {
    expect(host.textContent).toContain("Trang trái");
    expect(host.querySelector(".insp-facts")!.textContent).toContain("30 × 20 cm");
  });

  it("sets a width in cm as one step and ignores 0 or less", () => {
    select("framed");
    act(() => type(field("Rộng (cm)") as HTMLInputElement, "5"));
    expect(editor.selected!.w).toBeCloseTo((5 * 10 * 100) / 300);
    expect(editor.past).toHaveLength(1);
    act(() => type(field("Rộng (cm)") as HTMLInputElement, "0"));
    act(() => type(field("Rộng (cm)") as HTMLInputElement, "-2"));
    expect(editor.past).toHaveLength(1);
  });

  it.each([
    ["27 pt stores 3.175", "27", 3.175],
    ["1 pt changes nothing", "1", 4],
    ["3 pt is kept although the field starts at 4", "3", 0.353],
    ["a huge value stops at the album's largest size", "9000", 60],
  ])("point field: %s", (_case, typed, size) => {
    select("words");
    act(() => type(field("Cỡ chữ") as HTMLInputElement, typed));
    expect(text().size).toBe(size);
  });

  it("replaces the selected part of the content by a variable's token, caret after it", async () => {
    select("words");
    const box = field("Nội dung chữ") as HTMLTextAreaElement;
    box.focus();
    box.setSelectionRange(5, 8);
    act(() => button("Chèn thông tin").click());
    act(() => menuItem("Tên cô dâu").click());
    expect(text().text).toBe("Chào {{tên cô dâu}}!");
    expect(editor.past).toHaveLength(1);
    await act(() => new Promise((done) => requestAnimationFrame(() => done(undefined))));
    expect(document.activeElement).toBe(field("Nội dung chữ"));
    expect((document.activeElement as HTMLTextAreaElement).selectionStart).toBe(5 + "{{tên cô dâu}}".length);
  });

  it("keeps one album-detail edit as one step, and none when it ends as it began", () => {
    const input = field("Tên cô dâu") as HTMLInputElement;
    act(() => type(input, "T"));
    act(() => type(input, "Thu An"));
    act(() => input.dispatchEvent(new FocusEvent("focusout", { bubbles: true })));
    expect(editor.book.vars).toEqual({ brideName: "Thu An" });
    expect(editor.past).toHaveLength(1);

    const groom = field("Tên chú rể") as HTMLInputElement;
    act(() => type(groom, "B"));
    act(() => type(groom, ""));
    act(() => groom.dispatchEvent(new FocusEvent("focusout", { bubbles: true })));
    expect(editor.past).toHaveLength(1);
  });

  it("adds the couple's names to the page in the script style, selected, as one step", () => {
    act(() => button("Thêm lên trang").click());
    act(() => menuItem("Tên cô dâu & chú rể").click());
    expect(editor.past).toHaveLength(1);
    expect(editor.selected).toMatchObject({
      type: "text",
      text: "{{tên cô dâu}} & {{tên chú rể}}",
      font: "Great Vibes",
      size: 7,
      w: 76,
      color: "#3A3632",
    });
  });

  it("pastes nothing and says why when no style was copied", () => {
    select("words");
    expect(button("Dán kiểu: hãy sao chép kiểu của một vật trước").disabled).toBe(true);
    act(() => pasteStyleOn(apiOf(editor)));
    expect(editor.past).toHaveLength(0);
    expect(editor.messages.at(-1)).toMatch(/^Chưa có kiểu để dán/);
  });

  it("copies a style and pastes it onto another element as one step", () => {
    select("words");
    act(() => button("Sao chép kiểu (Ctrl + Alt + C)").click());
    act(() => editor.setSelection(onFirstPane("box")));
    act(() => button("Dán kiểu (Ctrl + Alt + V)").click());
    expect(editor.past).toHaveLength(1);
    expect(editor.selected!.opacity).toBe(0.5);
    expect(editor.messages.at(-1)).toMatch(/^Đã dán phần kiểu/);
  });

  it("turns a move slider off with its note while the photo fits that side, and on once zoomed in", () => {
    select("framed");
    const across = () => field("Dời ngang") as HTMLInputElement;
    expect(across().disabled).toBe(true);
    expect(across().closest("[title]")!.getAttribute("title")).toMatch(/^Ảnh vừa khít bề ngang ô/);
    expect((field("Dời dọc") as HTMLInputElement).disabled).toBe(false);
    act(() =>
      editor.commit((album) => updateElement(album, onFirstPane("framed"), { crop: { x: 50, y: 50, zoom: 1.2 } })),
    );
    expect(across().disabled).toBe(false);
  });

  it("keeps a QR code square when its width changes, with its height field off", () => {
    select("code");
    expect((field("Cao (cm)") as HTMLInputElement).disabled).toBe(true);
    act(() => type(field("Rộng (cm)") as HTMLInputElement, "6"));
    expect(editor.selected).toMatchObject({ w: 20, h: 30 });
  });

  it("refuses a link without a web scheme with the alert, and stores a good one with its code", async () => {
    select("code");
    const link = () => field("Link video") as HTMLInputElement;
    act(() => type(link(), "youtube.com/watch?v=1"));
    act(() => link().dispatchEvent(new FocusEvent("focusout", { bubbles: true })));
    expect(host.querySelector('[role="alert"]')!.textContent).toBe("Link chưa đúng. Dán link bắt đầu bằng https://");
    expect(editor.past).toHaveLength(0);
    act(() => type(link(), "https://vimeo.com/123456789/abcdef"));
    expect(link().labels![0]!.textContent).toBe("Link video (Vimeo)");
    await act(async () => link().dispatchEvent(new FocusEvent("focusout", { bubbles: true })));
    expect(editor.selected).toMatchObject({ url: "https://vimeo.com/123456789/abcdef", size: 25, modules: "ff" });
    expect(editor.past).toHaveLength(1);
  });

  it("duplicates at +3, +3 and selects the copy", () => {
    select("framed");
    act(() => button("Nhân đôi").click());
    expect(editor.selection?.elementId).toBe("new1");
    expect(editor.selected).toMatchObject({ x: 13, y: 13 });
  });

  it("does not follow the album while a press on the stage is held, and catches up on release", () => {
    select("framed");
    const left = () => (field("Cách mép trái (cm)") as HTMLInputElement).value;
    expect(left()).toBe("3");
    const stage = host.querySelector('[data-testid="stage"]')!;
    act(() => void stage.dispatchEvent(new Event("pointerdown", { bubbles: true })));
    act(() => editor.live((album) => updateElement(album, onFirstPane("framed"), { x: 20 })));
    expect(left()).toBe("3");
    act(() => void window.dispatchEvent(new Event("pointerup")));
    expect(left()).toBe("6");
  });
});

describe("metal swatches", () => {
  const typo = (extra: Partial<TypoElement>): TypoElement => ({ ...newTypo("t", "a", 0.5, 1.5), ...extra });

  it.each([
    ["gold on original colours turns dark", typo({ color: TYPO_ORIGINAL_COLOR }), { metal: "gold", color: "#1D1D1F" }],
    ["gold again clears it", typo({ color: "#1D1D1F", metal: "gold" }), { metal: null, color: "#1D1D1F" }],
    [
      "gold over silver keeps the colour",
      typo({ color: "#AA0000", metal: "silver" }),
      { metal: "gold", color: "#AA0000" },
    ],
  ])("%s", (_case, element, patch) => {
    expect(metalPatch(element, "gold")).toEqual(patch);
  });
});
