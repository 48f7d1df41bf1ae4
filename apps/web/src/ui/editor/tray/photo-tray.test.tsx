// @vitest-environment jsdom
import { addPhotos } from "@quilmora/application";
import { findElement, updateElement, type Album, type PhotoRef } from "@quilmora/domain";
import { act, useEffect, useReducer } from "react";
import { createRoot, type Root } from "react-dom/client";
import { MemoryRouter } from "react-router";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Services } from "../../../app/services";
import { ServicesCtx, SessionCtx, type SessionState } from "../../app-context";
import { FakeEditor, testAlbum } from "../commands/fake-editor";
import { PHOTO_MIME, PHOTOS_MULTI_MIME } from "../drag/drag-data";
import type { EditorApi } from "../editor-types";
import { activePaneOf } from "../use-editor";
import { PhotoTray } from "./photo-tray";
import { memoryImportLeftovers } from "../../../infrastructure/albums/import-leftovers.testing";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

/** Thumbnails drawn, counted to show which ones draw again. */
const thumbDraws = vi.hoisted(() => ({ count: 0 }));
vi.mock("../../views/photo-thumb", () => ({
  PhotoThumb: () => {
    thumbDraws.count += 1;
    return null;
  },
}));

const photo = (id: string, width = 3000, height = 2000): PhotoRef => ({
  id,
  width,
  height,
  takenAt: 1,
  name: `${id}.jpg`,
});

/** The fake editor with what the tray reads besides: the spread, its active pane, retract and the real album. */
class TrayEditor extends FakeEditor {
  side: "left" | "right" = "left";
  arranged: { ids: readonly string[]; mode: string }[] = [];
  get spread() {
    return this.book.spreads[this.spreadIndex] ?? null;
  }
  get activePane() {
    return activePaneOf(this.spread, this.selection, this.side);
  }
  commitBook = this.commit;
  retract = () => {
    const before = this.past.pop();
    if (before) this.book = before;
    this.changed();
  };
  arrangePhotos = (ids: readonly string[], mode = "replace") => void this.arranged.push({ ids, mode });
  setSide = (side: "left" | "right") => (this.side = side);
  sourceSync = { waiting: 0, regrant: async () => undefined };
}

let root: Root;
let editor: TrayEditor;
let now = 1000;

function Host() {
  const [, redraw] = useReducer((n: number) => n + 1, 0);
  useEffect(() => {
    editor.changed = redraw;
  }, []);
  return (
    <PhotoTray
      editor={
        {
          ...editor,
          album: editor.album,
          spread: editor.spread,
          activePane: editor.activePane,
          selected: editor.selected,
          spreadIndex: editor.spreadIndex,
          canUndo: editor.canUndo,
          canRedo: editor.canRedo,
        } as unknown as EditorApi
      }
    />
  );
}

const browserFiles = { external: false, info: async () => ({}) };

function mount(album: Album, photoFiles: object = browserFiles) {
  editor = new TrayEditor(album);
  let ids = 0;
  const services = {
    id: () => `n${++ids}`,
    importLeftovers: memoryImportLeftovers(),
    clock: { now: () => now },
    appInfo: { shell: null },
    images: { photo: () => null, onChange: () => () => undefined },
    photoFiles,
    pickPhotos: async () => null,
    photosFromDrop: async () => [],
    importPhoto: async () => photo("x"),
    isUnsupportedPhoto: () => false,
    importConcurrency: 1,
  } as unknown as Services;
  const host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  act(() =>
    root.render(
      <ServicesCtx.Provider value={services}>
        <SessionCtx.Provider value={{ clientNotes: true } as SessionState}>
          <MemoryRouter>
            <Host />
          </MemoryRouter>
        </SessionCtx.Provider>
      </ServicesCtx.Provider>,
    ),
  );
}

const tile = (id: string) => document.querySelector<HTMLElement>(`[data-photo-id="${id}"]`)!;
function click(id: string, init: MouseEventInit = {}) {
  act(() => {
    tile(id).dispatchEvent(new MouseEvent("click", { bubbles: true, detail: 1, ...init }));
  });
}
function doubleClick(id: string) {
  act(() => {
    tile(id).dispatchEvent(new MouseEvent("click", { bubbles: true, detail: 2 }));
    tile(id).dispatchEvent(new MouseEvent("dblclick", { bubbles: true, detail: 2 }));
  });
}

/** A data transfer as the browser hands it to a drag source. */
function dragData() {
  const data = new Map<string, string>();
  return {
    data,
    effectAllowed: "",
    dropEffect: "none",
    setData: (type: string, value: string) => void data.set(type, value),
    getData: (type: string) => data.get(type) ?? "",
    setDragImage: () => undefined,
    get types() {
      return [...data.keys()];
    },
  };
}
function drag(id: string, type: "dragstart" | "dragend", transfer: ReturnType<typeof dragData>) {
  act(() => {
    const event = new Event(type, { bubbles: true });
    Object.defineProperty(event, "dataTransfer", { value: transfer });
    tile(id).dispatchEvent(event);
  });
}

const fourPhotos = () => ({
  ...testAlbum(2),
  photos: [photo("p1"), photo("p2", 2000, 3000), photo("p3"), photo("p4")],
});
const picked = () =>
  [...document.querySelectorAll(".tray-tile.picked [data-photo-id]")].map((el) => el.getAttribute("data-photo-id"));

beforeEach(() => {
  now = 1000;
});
afterEach(() => {
  act(() => root.unmount());
  document.body.innerHTML = "";
});

describe("PhotoTray", () => {
  it("a click places a portrait photo 40 wide on the active pane, selected, in one step", () => {
    mount(fourPhotos());
    act(() => editor.setSpreadIndex(1));
    click("p2");
    expect(editor.past).toHaveLength(1);
    const element = findElement(editor.book, editor.selection!);
    expect(element).toMatchObject({ type: "photo", photoId: "p2", w: 40, x: 30 });
    // 2 : 3 on the fake's 1.5 pane: h = 40 × 1.5 × 1.5, capped at 92.
    expect(element!.h).toBe(90);
  });

  it("a click on the photo already in the selected frame changes nothing", () => {
    mount(fourPhotos());
    act(() => editor.setSelection({ spreadId: "s1", paneId: "s1l", elementId: "framed" }));
    click("p1");
    expect(editor.past).toHaveLength(0);
    click("p3");
    expect(findElement(editor.book, editor.selection!)).toMatchObject({ photoId: "p3" });
    expect(editor.messages).toEqual([]);
  });

  it("Ctrl picks travel together in tray order, with the count type; a drop empties the set", () => {
    mount(fourPhotos());
    click("p3", { ctrlKey: true });
    click("p1", { ctrlKey: true });
    click("p4", { ctrlKey: true });
    expect(picked()).toEqual(["p1", "p3", "p4"]);
    const transfer = dragData();
    drag("p4", "dragstart", transfer);
    expect(transfer.data.get(PHOTO_MIME)).toBe("p1,p3,p4");
    expect(transfer.data.get(PHOTOS_MULTI_MIME)).toBe("3");
    transfer.dropEffect = "copy";
    drag("p4", "dragend", transfer);
    expect(picked()).toEqual([]);
    expect(editor.past).toHaveLength(0);
  });

  it("dragging a photo outside the picked set takes it alone; Shift picks a range after a Ctrl click", () => {
    mount(fourPhotos());
    click("p1", { ctrlKey: true });
    click("p3", { shiftKey: true });
    expect(picked()).toEqual(["p1", "p2", "p3"]);
    const transfer = dragData();
    drag("p4", "dragstart", transfer);
    expect(transfer.data.get(PHOTO_MIME)).toBe("p4");
    expect(transfer.data.has(PHOTOS_MULTI_MIME)).toBe(false);
  });

  it("a double click withdraws the placement of its first click, leaving no step, and opens the photo large", () => {
    mount(fourPhotos());
    act(() => editor.setSpreadIndex(1));
    const before = editor.book;
    click("p2");
    expect(editor.past).toHaveLength(1);
    now += 300;
    doubleClick("p2");
    expect(editor.book).toBe(before);
    expect(editor.past).toHaveLength(0);
    expect(editor.future).toHaveLength(0);
    expect(document.querySelector(".photo-viewer, [role='dialog']")).not.toBeNull();
  });

  it("draws no thumbnail again while an element moves on the stage, only the one whose use count changes", () => {
    mount(fourPhotos());
    const framed = { spreadId: "s1", paneId: "s1l", elementId: "framed" };
    const drawn = thumbDraws.count;
    act(() => editor.begin());
    for (let step = 1; step <= 5; step++)
      act(() => editor.live((album) => updateElement(album, framed, { x: 10 + step })));
    expect(thumbDraws.count).toBe(drawn);
    act(() => editor.commit((album) => updateElement(album, framed, { photoId: "p3" })));
    expect(thumbDraws.count - drawn).toBe(2);
  });

  it("a double click after an import changed the album only opens the large view", () => {
    mount(fourPhotos());
    act(() => editor.setSpreadIndex(1));
    click("p2");
    act(() => editor.commitBook((album) => addPhotos(album, [photo("p9")])));
    doubleClick("p2");
    expect(editor.book.photos.map((one) => one.id)).toContain("p9");
    expect(editor.book.spreads[1]!.panes[0]!.elements).toHaveLength(1);
    expect(document.querySelector(".photo-viewer, [role='dialog']")).not.toBeNull();
  });
});

describe("photo file entries", () => {
  const menuItems = () => [...document.querySelectorAll("[role^='menuitem']")].map((item) => item.textContent ?? "");
  function openMenu(id: string) {
    act(() => {
      tile(id).dispatchEvent(
        new MouseEvent("contextmenu", { bubbles: true, cancelable: true, clientX: 5, clientY: 5 }),
      );
    });
  }
  const item = (label: string) =>
    [...document.querySelectorAll<HTMLElement>("[role^='menuitem']")].find((node) =>
      node.textContent?.startsWith(label),
    )!;

  it("in the browser offer only the photo info, whose dialog has no file location", async () => {
    mount(fourPhotos());
    openMenu("p1");
    expect(menuItems().some((label) => label.startsWith("Thông tin ảnh"))).toBe(true);
    expect(menuItems().some((label) => label.startsWith("Mở thư mục chứa ảnh"))).toBe(false);
    await act(async () => item("Thông tin ảnh").click());
    const dialog = document.querySelector("[role='dialog']")!;
    expect(dialog.textContent).toContain("p1.jpg");
    expect(dialog.textContent).toContain("trang 1–2");
    expect(dialog.textContent).not.toContain("Vị trí file");
    expect(document.activeElement?.className).toBe("photo-info-body");
  });

  it("on the desktop a failing action says the error's code, title and hint", async () => {
    const files = {
      external: true,
      info: async () => ({}),
      listApps: async () => [{ id: "a_1", name: "Darktable" }],
      reveal: async () => {
        throw new Error("spawn failed");
      },
    };
    mount(fourPhotos(), files);
    await act(async () => undefined);
    openMenu("p1");
    expect(menuItems().some((label) => label.startsWith("Mở bằng Darktable"))).toBe(true);
    await act(async () => item("Mở thư mục chứa ảnh").click());
    expect(editor.messages.at(-1)).toMatch(/^QMR-217: Chưa mở được file ảnh trên máy\. File ảnh gốc/);
  });
});
