// @vitest-environment jsdom
import { applyCoverTemplate, newPhoto, newTextAt, type Album } from "@quilmora/domain";
import { defaultCoverTemplate } from "@quilmora/library";
import { act, useEffect, useReducer } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Services } from "../../../app/services";
import { ServicesCtx } from "../../app-context";
import { FakePageEditor, testAlbum } from "../commands/fake-editor";
import { SPREAD_MIME } from "../drag/drag-data";
import type { EditorApi } from "../editor-types";
import { AlbumOverview } from "./album-overview";
import { Filmstrip } from "./filmstrip";
import { useSpreadRemovalHost } from "./spread-removal-dialog";
import { SETTLE_MS } from "./use-settled";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const ITEM_PX = 150;

/** The fake editor with what the strip and the overview read besides. */
class SpreadEditor extends FakePageEditor {
  commitBook = this.commit;
  retract = () => undefined;
  sourceSync = { waiting: 0, regrant: async () => undefined };
}

let root: Root;
let editor: SpreadEditor;
let closed = 0;
/** The spreads the overview asked the flip book to open at. */
let flipped: number[] = [];
/** The strip shows the cover item only where a test holds cover mode. */
let withCover = false;

const ids = (album: Album = editor.book) => album.spreads.map((spread) => spread.id);
/** The editor as a component sees it at one drawing. */
const snapshot = () =>
  ({
    ...editor,
    album: editor.album,
    book: editor.book,
    spreadIndex: editor.spreadIndex,
    selected: editor.selected,
    canUndo: editor.canUndo,
    canRedo: editor.canRedo,
    cover: withCover ? editor.cover : undefined,
  }) as unknown as EditorApi;

function Host({ overview }: { overview: boolean }) {
  const [, redraw] = useReducer((n: number) => n + 1, 0);
  useEffect(() => {
    editor.changed = redraw;
  }, []);
  const { removal, dialog } = useSpreadRemovalHost();
  const shown = snapshot();
  return (
    <>
      {overview ? (
        <AlbumOverview
          editor={shown}
          removal={removal}
          onClose={() => closed++}
          onFlip={(from) => void flipped.push(from)}
        />
      ) : (
        <Filmstrip editor={shown} removal={removal} onOverview={() => undefined} />
      )}
      {dialog}
    </>
  );
}

function mount(album: Album, { overview = false, index = 0, cover = false } = {}) {
  withCover = cover;
  editor = new SpreadEditor(album);
  editor.setSpreadIndex(index);
  let n = 0;
  const services = {
    id: () => `n${++n}`,
    appInfo: { shell: null },
    images: { photo: () => null, onChange: () => () => undefined },
    ensureFonts: async () => undefined,
  } as unknown as Services;
  const host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  act(() =>
    root.render(
      <ServicesCtx.Provider value={services}>
        <Host overview={overview} />
      </ServicesCtx.Provider>,
    ),
  );
}

const q = <E extends HTMLElement = HTMLElement>(selector: string) => document.querySelector<E>(selector)!;
const button = (label: string) =>
  [...document.querySelectorAll<HTMLElement>("button, [role^='menuitem']")].find(
    (node) => node.getAttribute("aria-label") === label || node.textContent?.trim() === label,
  )!;
const press = (node: HTMLElement) => act(() => node.click());

/** A drag event with a data transfer whose types and data a test sets. */
function fire(target: Element, type: string, at: number, data: Map<string, string>) {
  act(() => {
    const event = new MouseEvent(type, { bubbles: true, cancelable: true, clientX: at });
    Object.defineProperty(event, "dataTransfer", {
      value: {
        types: [...data.keys()],
        setData: (key: string, value: string) => void data.set(key, value),
        getData: (key: string) => data.get(key) ?? "",
        effectAllowed: "",
        dropEffect: "none",
      },
    });
    target.dispatchEvent(event);
  });
}

/** Drags the item at `from` and drops it with the pointer at `x` (items are 150 px wide from 0). */
function dragItem(from: number, x: number) {
  const items = document.querySelectorAll(".film-open");
  const data = new Map<string, string>();
  fire(items[from]!, "dragstart", from * ITEM_PX + 75, data);
  expect(data.get(SPREAD_MIME)).toBe(ids()[from]);
  fire(q(".film-list"), "dragover", x, data);
  fire(q(".film-list"), "drop", x, data);
  fire(items[from]!, "dragend", x, data);
}

function withDesign(album: Album, index: number): Album {
  const spreads = album.spreads.map((spread, at) =>
    at === index
      ? {
          ...spread,
          panes: [
            {
              ...spread.panes[0]!,
              elements: [
                newPhoto("f", "p1", 0, 0, 10, 10),
                newTextAt("t", { text: "A", font: "Lora", size: 3, color: "#000000" }, 2, 5, 5),
              ],
            },
            spread.panes[1]!,
          ],
        }
      : spread,
  );
  return { ...album, spreads };
}

beforeEach(() => {
  closed = 0;
  flipped = [];
  vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockReturnValue(null);
  vi.spyOn(HTMLElement.prototype, "getBoundingClientRect").mockImplementation(function (this: HTMLElement) {
    if (this.classList.contains("film-item") || this.classList.contains("overview-card")) {
      const index = [...(this.parentElement?.children ?? [])].indexOf(this);
      return { left: index * ITEM_PX, width: ITEM_PX, top: 0, height: 100, right: (index + 1) * ITEM_PX } as DOMRect;
    }
    if (this.classList.contains("film-list"))
      return { left: 0, right: 1500, width: 1500, top: 0, height: 100 } as DOMRect;
    return { left: 0, top: 0, width: 0, height: 0, right: 0 } as DOMRect;
  });
});

afterEach(() => {
  act(() => root.unmount());
  document.body.innerHTML = "";
  vi.restoreAllMocks();
});

describe("Filmstrip", () => {
  it("dragging the first of ten spreads to the end keeps the fifth spread current, one place earlier", () => {
    mount(testAlbum(10), { index: 4 });
    const shown = ids()[4];
    dragItem(0, 10 * ITEM_PX - 10);
    expect(ids().at(-1)).toBe("s1");
    expect(editor.past).toHaveLength(1);
    expect(ids()[editor.spreadIndex]).toBe(shown);
    expect(editor.spreadIndex).toBe(3);
  });

  it.each([
    ["just before itself", 2 * ITEM_PX + 10],
    ["just before the next spread", 3 * ITEM_PX + 10],
  ])("dropping spread 3 %s moves nothing and records no step", (_case, x) => {
    mount(testAlbum(6));
    const before = editor.book;
    dragItem(2, x);
    expect(editor.book).toBe(before);
    expect(editor.past).toHaveLength(0);
  });

  it("adds a blank spread after the current one and opens it; moves the current spread and follows it", () => {
    mount(testAlbum(3), { index: 1 });
    press(button("Thêm mặt mở sau mặt này"));
    expect(editor.book.spreads).toHaveLength(4);
    expect(editor.spreadIndex).toBe(2);
    expect(editor.book.spreads[2]!.panes.map((pane) => pane.side)).toEqual(["left", "right"]);
    const added = ids()[2];
    press(button("Dời mặt này sang trái"));
    expect(ids()[1]).toBe(added);
    expect(editor.spreadIndex).toBe(1);
  });

  it("asks before deleting a designed spread from its menu, naming what it holds", () => {
    mount(withDesign(testAlbum(4), 1), { index: 3 });
    act(() => {
      document
        .querySelectorAll(".film-open")[1]!
        .dispatchEvent(new MouseEvent("contextmenu", { bubbles: true, cancelable: true, clientX: 5, clientY: 5 }));
    });
    press(button("Xoá mặt này"));
    expect(document.body.textContent).toContain("Xoá mặt trang 3–4?");
    expect(document.body.textContent).toContain("Mặt này đang có 1 ảnh và 1 chữ hoặc trang trí đã thiết kế.");
    expect(editor.book.spreads).toHaveLength(4);
    press(button("Xoá mặt"));
    expect(editor.book.spreads).toHaveLength(3);
    // The menu made the item current first; removing the current spread shows the one before it.
    expect(editor.spreadIndex).toBe(0);
  });

  it("clears a spread with only empty frames at once, and refuses to delete the only spread", () => {
    const album = testAlbum(1);
    const empty: Album = {
      ...album,
      spreads: [
        {
          ...album.spreads[0]!,
          panes: [
            { ...album.spreads[0]!.panes[0]!, elements: [newPhoto("e", null, 0, 0, 9, 9)] },
            album.spreads[0]!.panes[1]!,
          ],
        },
      ],
    };
    mount(empty);
    expect(button("Xoá mặt này").hasAttribute("disabled")).toBe(true);
    act(() => {
      q(".film-open").dispatchEvent(
        new MouseEvent("contextmenu", { bubbles: true, cancelable: true, clientX: 5, clientY: 5 }),
      );
    });
    press(button("Xoá trắng mặt này"));
    expect(document.querySelector("[role='dialog']")).toBeNull();
    expect(editor.book.spreads[0]!.panes.flatMap((pane) => pane.elements)).toEqual([]);
    expect(editor.past).toHaveLength(1);
  });
});

describe("Filmstrip cover item", () => {
  const coverItem = () => q(".film-list > li:first-child");
  const currentItems = () =>
    [...document.querySelectorAll(".film-open[aria-current='true']")].map((node) => node.closest("li")!);

  it("leads the list; without a cover it offers to make one, and a click opens cover mode", () => {
    mount(testAlbum(3), { index: 1, cover: true });
    expect(coverItem().classList.contains("film-cover")).toBe(true);
    expect(coverItem().textContent).toBe("Bìa");
    expect(coverItem().querySelector("button")!.title).toBe("Tạo bìa album: bìa trước, gáy, bìa sau");
    expect(currentItems().map((item) => item.dataset.spreadId)).toEqual(["s2"]);
    press(coverItem().querySelector("button")!);
    expect(editor.cover.on).toBe(true);
    expect(currentItems()).toEqual([coverItem()]);
  });

  it("shows the cover once it is made, a moment later as the thumbnails follow, titled for editing", () => {
    vi.useFakeTimers();
    mount(testAlbum(2), { cover: true });
    act(() => editor.commit((album) => applyCoverTemplate(album, defaultCoverTemplate(), () => "c", {})));
    act(() => void vi.advanceTimersByTime(SETTLE_MS));
    vi.useRealTimers();
    expect(coverItem().querySelector("button")!.title).toBe("Sửa bìa album");
    expect(coverItem().querySelector("canvas")!.getAttribute("aria-label")).toBe("Bìa album");
  });

  it("brings the cover into view when cover mode opens with the strip scrolled to the far end", () => {
    mount(testAlbum(12), { index: 11, cover: true });
    const scrolls: unknown[] = [];
    Object.defineProperties(q(".film-list"), {
      clientWidth: { value: 600 },
      scrollLeft: { value: 1500 },
      scrollTo: { value: (options: unknown) => void scrolls.push(options) },
    });
    act(() => editor.cover.openCover());
    // Without layout the cover item sits at 0 with no width: centred, the strip goes back to its start.
    expect(scrolls).toEqual([{ left: -300, behavior: "smooth" }]);
  });
});

describe("AlbumOverview", () => {
  const card = (index: number) => q(`[data-spread-index="${index}"]`);
  function key(target: HTMLElement, init: KeyboardEventInit) {
    let event!: KeyboardEvent;
    act(() => {
      event = new KeyboardEvent("keydown", { bubbles: true, cancelable: true, ...init });
      target.dispatchEvent(event);
    });
    return event;
  }

  it("moves a card with Alt + arrows, keeping the current spread current and the browser from going back", () => {
    mount(testAlbum(5), { overview: true, index: 1 });
    expect(document.body.textContent).toContain("5 mặt mở · 10 trang");
    const back = key(card(3), { key: "ArrowLeft", altKey: true });
    expect(back.defaultPrevented).toBe(true);
    expect(ids()).toEqual(["s1", "s2", "s4", "s3", "s5"]);
    expect(editor.spreadIndex).toBe(1);
    key(card(1), { key: "ArrowDown", altKey: true });
    expect(ids()).toEqual(["s1", "s4", "s2", "s3", "s5"]);
    expect(ids()[editor.spreadIndex]).toBe("s2");
    key(card(0), { key: "ArrowUp", altKey: true });
    key(card(4), { key: "ArrowRight", altKey: true });
    expect(editor.past).toHaveLength(2);
  });

  it("closes on Esc, but not while its context menu is open; Delete asks for the card's removal", () => {
    mount(withDesign(testAlbum(3), 2), { overview: true });
    act(() => {
      card(2).dispatchEvent(new MouseEvent("contextmenu", { bubbles: true, cancelable: true, clientX: 5, clientY: 5 }));
    });
    expect(document.querySelector("[role='menu']")).not.toBeNull();
    key(document.activeElement as HTMLElement, { key: "Escape" });
    expect(document.querySelector("[role='menu']")).toBeNull();
    expect(closed).toBe(0);
    key(document.body, { key: "Escape" });
    expect(closed).toBe(1);
  });

  it("Delete on a card asks for its removal and keeps the current spread in view", () => {
    mount(withDesign(testAlbum(5), 1), { overview: true, index: 3 });
    key(card(1), { key: "Delete" });
    expect(document.body.textContent).toContain("Xoá mặt trang 3–4?");
    press(button("Xoá mặt"));
    expect(ids()).toEqual(["s1", "s3", "s4", "s5"]);
    expect(ids()[editor.spreadIndex]).toBe("s4");
  });

  it('opens the flip book at the current spread from "Xem như sách", and at a card from its menu', () => {
    mount(testAlbum(4), { overview: true, index: 2 });
    press(button("Xem như sách"));
    act(() => {
      card(1).dispatchEvent(new MouseEvent("contextmenu", { bubbles: true, cancelable: true, clientX: 5, clientY: 5 }));
    });
    press(button("Xem như sách từ mặt này"));
    expect(flipped).toEqual([2, 1]);
  });

  it("a click opens the spread and closes the overview", () => {
    mount(testAlbum(3), { overview: true });
    press(card(2));
    expect(editor.spreadIndex).toBe(2);
    expect(closed).toBe(1);
  });
});
