// @vitest-environment jsdom
import {
  AppUpdateService,
  LocalFontsStore,
  PendingWork,
  SettingsService,
  type AlbumRepository,
  type AppUpdatePort,
  type PhotoAnalyzer,
} from "@quilmora/application";
import {
  ANALYSIS_VERSION,
  coverPhotoIds,
  maxSpreadPhotos,
  newPhoto,
  newTextAt,
  type Album,
  type Element,
  type PhotoElement,
  type Spread,
} from "@quilmora/domain";
import { PHOTO_ONLY_LAYOUTS } from "@quilmora/library";
import { act, useLayoutEffect } from "react";
import { createRoot, type Root } from "react-dom/client";
import { MemoryRouter, Route, Routes } from "react-router";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Services } from "../../app/services";
import { ServicesCtx, SessionCtx, type SessionState } from "../app-context";
import EditorPage, { type EditorControls } from "./editor-page";
import type { EditorApi } from "./editor-types";
import { stubStageLayout } from "./stage/stage-layout.testing";
import { Toolbar } from "./toolbar/toolbar";
import { quietNotices, recordingMetrics } from "../notices/fakes.testing";
import { memoryImportLeftovers } from "../../infrastructure/albums/import-leftovers.testing";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const photo = (id: string, x: number, y: number, extra: Partial<PhotoElement> = {}): Element => ({
  ...newPhoto(id, `ph-${id}`, x, y, 30, 40),
  ...extra,
});
const spreadOf = (id: string, elements: Element[]): Spread => ({
  id,
  panes: [
    { id: `${id}-pane`, side: "full", layoutId: null, background: { type: "color", color: "#FFFFFF" }, elements },
  ],
});

function albumWith(spreads: Spread[]): Album {
  return {
    schemaVersion: 1,
    id: "a1",
    ownerId: "me",
    name: "Cưới Lan",
    spec: { pageWidthMm: 300, pageHeightMm: 300, binding: "flat", bleedMm: 3, safeMm: 6 },
    // Photo a is wider than its frames, so it can be panned sideways.
    photos: ["a", "b", "r"].map((id) => ({
      id: `ph-${id}`,
      width: id === "a" ? 900 : 300,
      height: 200,
      takenAt: 1,
      name: `${id}.jpg`,
    })),
    spreads,
    createdAt: 1,
    updatedAt: 1,
  };
}

const firstSpread = () =>
  spreadOf("s1", [
    photo("a", 10, 10),
    photo("b", 60, 10, { slot: 1 }),
    newTextAt("t", { text: "Lan & Minh", font: "Lora", size: 3, color: "#000000" }, 2, 10, 70),
  ]);

let root: Root;
let stage = { width: 1296, height: 700 };
let editor: EditorApi;
let ids = 0;
let metrics: ReturnType<typeof recordingMetrics>;
/** Finds nothing unless a test gives it faces. */
let analyzer: PhotoAnalyzer;
/** The web's port unless a test plays the shell. */
let updates: AppUpdatePort;
const face = { x: 0.4, y: 0.2, w: 0.2, h: 0.3, s: 0.9 };
const withFaces: PhotoAnalyzer = {
  concurrency: 2,
  analyze: async () => ({ analysis: { v: ANALYSIS_VERSION, hash: "0".repeat(16), sharp: 1, faces: [face] } }),
};

async function mount(album: Album, path = "/album/a1", extra: Partial<Services> = {}, controls: EditorControls = {}) {
  metrics = recordingMetrics();
  const albums: AlbumRepository = {
    list: async () => [],
    get: async () => album,
    save: async () => undefined,
    remove: async () => undefined,
  };
  const services = {
    albums,
    clock: { now: () => 5 },
    id: () => `n${++ids}`,
    pendingWork: new PendingWork(),
    importLeftovers: memoryImportLeftovers(),
    appUpdate: new AppUpdateService(updates, new PendingWork()),
    recentAlbum: { get: () => null, set: () => undefined },
    photoAnalyzer: analyzer,
    photoSources: { supported: false },
    images: { photo: () => null, onChange: () => () => undefined },
    ensureFonts: async () => undefined,
    settings: new SettingsService({ load: () => null, save: () => undefined }),
    appInfo: { webVersion: "dev", shell: null },
    layoutPrefs: { read: () => null, write: () => undefined },
    localFonts: new LocalFontsStore({ supported: false, list: async () => ({ status: "unsupported" }) }),
    // The photo tray in the left column.
    photoFiles: { external: false },
    notices: quietNotices(),
    metrics,
    ...extra,
  } as unknown as Services;
  const session = { user: { id: "me", email: "me@x.test" }, lang: "vi" } as unknown as SessionState;
  const host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  // The slot the menu bar and keys mount in: here a probe on the editor.
  const Probe = (props: { editor: EditorApi }) => {
    useLayoutEffect(() => {
      editor = props.editor;
    });
    return null;
  };
  await act(async () =>
    root.render(
      <MemoryRouter initialEntries={[path]}>
        <ServicesCtx.Provider value={services}>
          <SessionCtx.Provider value={session}>
            <Routes>
              <Route path="/album/:albumId" element={<EditorPage controls={{ ...controls, menubar: Probe }} />} />
            </Routes>
          </SessionCtx.Provider>
        </ServicesCtx.Provider>
      </MemoryRouter>,
    ),
  );
}

const q = <E extends HTMLElement = HTMLElement>(selector: string) => document.querySelector<E>(selector)!;
const box = (id: string) => q(`[data-element="${id}"]`);
const spreadLabel = () => q(".editor-stage canvas").getAttribute("aria-label");
const elementsOf = () => editor.album!.spreads[editor.spreadIndex]!.panes.flatMap((pane) => pane.elements);
const find = (id: string) => elementsOf().find((element) => element.id === id);

function pointer(target: HTMLElement, type: string, x: number, y: number, init: PointerEventInit = {}) {
  act(() => {
    target.dispatchEvent(new PointerEvent(type, { bubbles: true, clientX: x, clientY: y, button: 0, ...init }));
  });
}

/** Press on an element, move by (dx, dy) and release over the trim layer. */
function drag(
  target: HTMLElement,
  from: { x: number; y: number },
  dx: number,
  dy: number,
  init: PointerEventInit = {},
) {
  const trim = q(".stage-trim");
  pointer(target, "pointerdown", from.x, from.y, init);
  pointer(trim, "pointermove", from.x + dx, from.y + dy, init);
  pointer(trim, "pointerup", from.x + dx, from.y + dy, init);
}

function rightClick(target: HTMLElement, x: number, y: number) {
  act(() => {
    target.dispatchEvent(new MouseEvent("contextmenu", { bubbles: true, cancelable: true, clientX: x, clientY: y }));
  });
}

const menuItem = (label: string) =>
  [...document.querySelectorAll<HTMLElement>('[role^="menuitem"]')].find((item) =>
    item.textContent?.startsWith(label),
  )!;

beforeEach(() => {
  stage = { width: 1296, height: 700 };
  ids = 0;
  analyzer = { concurrency: 1, analyze: async () => ({ analysis: null }) };
  updates = { supported: false } as AppUpdatePort;
  stubStageLayout(() => stage);
});

afterEach(() => {
  act(() => root.unmount());
  document.body.innerHTML = "";
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

describe("editor page", () => {
  it.each([
    ["mat=999 on a three-spread album opens the last", "?mat=999", "Mặt mở trang 5 và 6"],
    ['mat="abc" opens the first', "?mat=abc", "Mặt mở trang 1 và 2"],
    ["mat=2.7 is rounded down", "?mat=2.7", "Mặt mở trang 3 và 4"],
  ])("%s", async (_, query, label) => {
    await mount(albumWith([firstSpread(), spreadOf("s2", []), spreadOf("s3", [])]), `/album/a1${query}`);
    expect(spreadLabel()).toBe(label);
    expect(document.title).toContain("Sửa Cưới Lan");
    expect(metrics.hits).toEqual([["editor_opened"]]);
  });

  it('opens "bia=1" on an album without a cover by making the starter cover, one undo step', async () => {
    await mount(albumWith([firstSpread(), spreadOf("s2", [])]), "/album/a1?bia=1");
    expect(editor.book!.cover).toBeDefined();
    expect(editor.cover!.on).toBe(true);
    expect(spreadLabel()).toBe("Bìa album: bìa sau, gáy, bìa trước");
    expect(q('[role="status"]').textContent).toContain("Đã tạo bìa mẫu.");
    // The sheet is measured as one piece, with its bleed and legend; the cover's own lines replace trim and safe.
    const sheetCm = `${Math.round(editor.cover!.session!.geometry.widthMm) / 10}`;
    expect([...document.querySelectorAll(".stage-dims.top span")].map((label) => label.textContent)).toEqual([
      `${sheetCm.replace(".", ",")} cm`,
    ]);
    expect(document.querySelector(".stage-bleed")).not.toBeNull();
    expect(q(".stage-legend").textContent).toContain("Lề an toàn 6 mm");
    expect(document.querySelector(".stage-trim-line")).toBeNull();

    // The cover is no spread to copy or add after; L has nothing to switch on it.
    rightClick(q(".stage-trim"), 300, 300);
    const disabled = (label: string) => menuItem(label).hasAttribute("disabled");
    expect([disabled("Gõ chữ tại đây"), disabled("Nhân đôi mặt này"), disabled("Thêm mặt trống phía sau")]).toEqual([
      false,
      true,
      true,
    ]);
    act(() => void document.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true })));
    act(() => editor.cycleLayout(1));
    expect(q('[role="status"]').textContent).toContain("Đã tạo bìa mẫu.");
    act(() => editor.undo());
    expect(editor.book!.cover).toBeUndefined();
    expect(editor.cover!.on).toBe(false);
    expect(editor.canUndo).toBe(false);
  });

  it("opening the flip book leaves cover mode, and closing it opens the spread it ended on", async () => {
    await mount(albumWith([firstSpread(), spreadOf("s2", []), spreadOf("s3", [])]), "/album/a1?bia=1");
    act(() => editor.setView!({ kind: "flip", from: 1 }));
    expect(editor.cover!.on).toBe(false);
    const book = q('[role="dialog"]');
    expect(book.getAttribute("aria-label")).toBe("Xem như sách: Cưới Lan");
    act(() => void window.dispatchEvent(new KeyboardEvent("keydown", { key: "ArrowRight", bubbles: true })));
    act(() => void window.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true })));
    await vi.waitFor(() => expect(document.querySelector('[role="dialog"]')).toBeNull(), { timeout: 30_000 });
    expect(editor.view).toBeNull();
    expect(spreadLabel()).toBe("Mặt mở trang 5 và 6");
  });

  it("records nothing for a click or a 2 px drag, and one step for a 40 px drag", async () => {
    await mount(albumWith([firstSpread()]));
    const before = find("a")!;
    drag(box("a"), { x: 200, y: 100 }, 0, 0);
    expect(editor.selection?.elementId).toBe("a");
    drag(box("a"), { x: 200, y: 100 }, 2, 0);
    expect(editor.canUndo).toBe(false);
    expect(find("a")).toBe(before);
    drag(box("a"), { x: 200, y: 100 }, 0, 40);
    expect(find("a")!.y).toBeGreaterThan(before.y + 5);
    act(() => editor.undo());
    expect(find("a")).toEqual(before);
    expect(editor.canUndo).toBe(false);
    expect(editor.selection).toBeNull();
  });

  it.each([
    ["Alt held: the frame moves freely and keeps its photo", { altKey: true }, 0.5, "ph-a", true],
    ["Shift held at the press: the frame stays and only swaps", { shiftKey: true }, 0.5, "ph-b", false],
    ["Shift held over empty page: nothing changes", { shiftKey: true }, 0.2, "ph-a", false],
  ])("drags a photo towards another with %s", async (_, keys, across, photoId, moves) => {
    await mount(albumWith([firstSpread()]));
    const trim = q(".stage-trim");
    const width = parseFloat(trim.style.width);
    const height = parseFloat(trim.style.height);
    drag(box("a"), { x: 0.25 * width, y: 0.3 * height }, across * width, 0, keys);
    expect(find("a")).toMatchObject({ photoId });
    expect(find("a")!.x !== 10).toBe(moves);
  });

  it("zooms a photo in crop mode with the wheel, one step per turn", async () => {
    await mount(albumWith([firstSpread()]));
    drag(box("a"), { x: 200, y: 100 }, 0, 0);
    act(() => void q(".stage-trim").dispatchEvent(new MouseEvent("dblclick", { bubbles: true })));
    for (const deltaY of [-100, -100, 5000])
      act(() => void box("a").dispatchEvent(new WheelEvent("wheel", { bubbles: true, deltaY })));
    expect((find("a") as PhotoElement).crop.zoom).toBe(1);
    act(() => editor.undo());
    expect((find("a") as PhotoElement).crop.zoom).toBe(1.3);
    act(() => editor.undo());
    expect((find("a") as PhotoElement).crop.zoom).toBe(1.15);
  });

  it("takes the focus out of a panel field when an element on the stage is pressed, so the keys reach the stage", async () => {
    await mount(albumWith([firstSpread()]));
    const field = document.createElement("input");
    document.body.append(field);
    field.focus();
    drag(box("a"), { x: 200, y: 100 }, 0, 0);
    expect(document.activeElement).not.toBe(field);
    expect(editor.selection?.elementId).toBe("a");
    field.remove();
  });

  it("starts typing on a second click of a selected text, and a press outside the trim ends it", async () => {
    await mount(albumWith([firstSpread()]));
    drag(box("t"), { x: 300, y: 450 }, 0, 0);
    expect(editor.editing).toBeNull();
    drag(box("t"), { x: 300, y: 450 }, 0, 0);
    expect(editor.editing).toMatchObject({ isNew: false, before: "Lan & Minh" });
    pointer(q(".stage-box"), "pointerdown", 1, 1);
    expect(editor.editing).toBeNull();
    expect(editor.canUndo).toBe(false);
  });

  it("swaps two photos on release over the other frame, in one step, without moving the frames", async () => {
    await mount(albumWith([firstSpread()]));
    const trim = q(".stage-trim");
    const width = parseFloat(trim.style.width);
    const height = parseFloat(trim.style.height);
    // From the middle of frame a to the middle of frame b.
    drag(box("a"), { x: 0.25 * width, y: 0.3 * height }, 0.5 * width, 0);
    expect(find("a")).toMatchObject({ x: 10, y: 10, photoId: "ph-b" });
    expect(find("b")).toMatchObject({ x: 60, y: 10, photoId: "ph-a" });
    act(() => editor.undo());
    expect(find("a")).toMatchObject({ photoId: "ph-a" });
    expect(editor.canUndo).toBe(false);
  });

  it.each([
    ["snaps onto the fold", {}, 40],
    ["moves freely with Ctrl held", { ctrlKey: true }, null],
  ])("dragging the se handle to 4 px short of the fold %s", async (_, keys, expected) => {
    await mount(albumWith([firstSpread()]));
    const trim = q(".stage-trim");
    const width = parseFloat(trim.style.width);
    const height = parseFloat(trim.style.height);
    drag(box("a"), { x: 0.2 * width, y: 0.2 * height }, 0, 0);
    // Frame a reaches from 10 % to 40 % of the full-width pane; the fold is at 50 %.
    drag(q('[data-handle="se"]'), { x: 0.4 * width, y: 0.5 * height }, 0.1 * width - 4, 0, keys);
    expect(find("a")!.w).toBeCloseTo(expected ?? 40 - (4 / width) * 100, 6);
    expect(editor.canUndo).toBe(true);
  });

  it("makes one step of a text typed in place, and none of one left empty", async () => {
    await mount(albumWith([firstSpread()]));
    const typeHere = () => {
      rightClick(q(".stage-trim"), 300, 300);
      act(() => menuItem("Gõ chữ tại đây").click());
    };
    typeHere();
    const area = q<HTMLTextAreaElement>(".stage-text-editor");
    expect(document.activeElement).toBe(area);
    act(() => {
      const set = Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, "value")!.set!;
      set.call(area, "Mãi bên nhau");
      area.dispatchEvent(new Event("input", { bubbles: true }));
    });
    act(() => void area.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true })));
    const texts = () => elementsOf().filter((element) => element.type === "text");
    expect(texts().map((element) => (element.type === "text" ? element.text : ""))).toEqual([
      "Lan & Minh",
      "Mãi bên nhau",
    ]);
    act(() => editor.undo());
    expect(texts()).toHaveLength(1);
    expect(editor.canUndo).toBe(false);

    typeHere();
    act(
      () => void q(".stage-text-editor").dispatchEvent(new KeyboardEvent("keydown", { key: "Escape", bubbles: true })),
    );
    expect(texts()).toHaveLength(1);
    expect(editor.canUndo).toBe(false);
  });

  it("deletes from the element menu in one step that undo brings back", async () => {
    await mount(albumWith([firstSpread()]));
    rightClick(box("t"), 300, 450);
    act(() => menuItem("Xoá").click());
    expect(find("t")).toBeUndefined();
    expect(editor.selection).toBeNull();
    act(() => editor.undo());
    expect(find("t")).toBeDefined();
  });

  it("moves a text pair together in one step", async () => {
    const pair = (id: string, y: number): Element => ({
      ...newTextAt(id, { text: id, font: "Lora", size: 3, color: "#000000" }, 2, 20, y),
      groupId: "g",
    });
    await mount(albumWith([spreadOf("s1", [pair("top", 40), pair("bottom", 50)])]));
    const [top, bottom] = [find("top")!, find("bottom")!];
    const trim = q(".stage-trim");
    drag(box("top"), { x: 0.15 * parseFloat(trim.style.width), y: 0.41 * parseFloat(trim.style.height) }, 0, -60);
    const moved = find("top")!.y - top.y;
    expect(moved).toBeLessThan(-5);
    expect(find("bottom")!.y - bottom.y).toBeCloseTo(moved, 6);
    act(() => editor.undo());
    expect([find("top"), find("bottom")]).toEqual([top, bottom]);
  });

  it("enters crop mode on a double click of a selected photo, pans it by dragging, and ends it when the photo goes", async () => {
    await mount(albumWith([firstSpread()]));
    drag(box("a"), { x: 200, y: 100 }, 0, 0);
    act(() => void q(".stage-trim").dispatchEvent(new MouseEvent("dblclick", { bubbles: true })));
    expect(box("a").classList.contains("cropping")).toBe(true);
    expect(document.querySelector('[data-handle="se"]')).toBeNull();
    const before = find("a")!;
    drag(box("a"), { x: 200, y: 100 }, 30, 0);
    // A landscape photo in a portrait frame overflows sideways: dragging right shows more of its left side.
    expect(find("a")).toMatchObject({ x: before.x, y: before.y });
    expect((find("a") as PhotoElement).crop.x).toBeLessThan(before.type === "photo" ? before.crop.x : 0);
    act(() => q('[aria-label="Bỏ ảnh khỏi ô"]').click());
    expect((find("a") as PhotoElement).photoId).toBeNull();
    expect(box("a").classList.contains("cropping")).toBe(false);
  });

  it("switches the spread's layout from its menu and says which of how many it shows", async () => {
    await mount(albumWith([firstSpread()]));
    rightClick(q(".stage-trim"), 300, 300);
    act(() => menuItem("Chuyển bố cục").click());
    expect(q('[role="status"]').textContent).toMatch(/^Bố cục 1 \/ \d+$/);
    expect(editor.canUndo).toBe(true);
    expect(
      elementsOf()
        .filter((element) => element.type === "photo")
        .map((element) => (element as PhotoElement).photoId)
        .sort(),
    ).toEqual(["ph-a", "ph-b"]);
    expect(find("t")).toMatchObject({ type: "text", text: "Lan & Minh" });
  });

  it("lays out the first photos a spread holds and names how many are left", async () => {
    const most = maxSpreadPhotos(PHOTO_ONLY_LAYOUTS);
    const album = albumWith([spreadOf("s1", [])]);
    const photos = Array.from({ length: most + 2 }, (_, i) => ({
      id: `q${i}`,
      width: 300,
      height: 200,
      takenAt: i,
      name: `q${i}.jpg`,
    }));
    await mount({ ...album, photos });
    act(() => editor.arrangePhotos(photos.map((photo) => photo.id)));
    expect(q('[role="status"]').textContent).toContain(`còn 2 ảnh chưa dùng`);
    const placed = editor
      .album!.spreads[0]!.panes.flatMap((pane) => pane.elements)
      .filter((element) => element.type === "photo");
    expect(placed).toHaveLength(most);
  });

  it.each<[string, () => Promise<never>, string, string]>([
    ["warning", async () => Promise.reject(new Error("no detector")), ".error-note", "QMR-207"],
    ["slow search's progress", () => new Promise<never>(() => undefined), ".editor-face-status", "Đang xem kỹ ảnh"],
  ])("keeps the face search's %s in the editor's corner of notes, off the spread", async (_c, analyze, box, text) => {
    analyzer = { concurrency: 1, analyze };
    await mount(albumWith([firstSpread()]));
    await vi.waitFor(() => expect(document.querySelector(box)?.textContent).toContain(text), { timeout: 30_000 });
    expect(document.querySelector(box)!.parentElement!.className).toBe("editor-errors");
  });

  it("frames faces in the background without an undo step, and again after an undo past them", async () => {
    analyzer = withFaces;
    await mount(albumWith([firstSpread()]));
    const framed = () => editor.album!.photos.every((photo) => photo.analysis?.faces?.length === 1);
    // An edit made before the faces are known: undoing it goes back past their application.
    drag(box("b"), { x: 700, y: 100 }, 0, 40);
    expect(framed()).toBe(false);
    await vi.waitFor(() => expect(framed()).toBe(true), { timeout: 10_000 });
    act(() => editor.undo());
    expect(editor.canUndo).toBe(false);
    await vi.waitFor(() => expect(framed()).toBe(true), { timeout: 10_000 });
    expect(editor.canUndo).toBe(false);
    expect(editor.canRedo).toBe(true);
  });

  /**
   * The album open on its cover (reached from an address naming a spread), photo a both on the cover and in the
   * first spread's frame "a": what arrives from outside the editing must reach the whole album.
   */
  async function editThroughCover(extra: Partial<Services> = {}) {
    await mount(albumWith([firstSpread(), spreadOf("s2", [])]), "/album/a1?mat=2", extra);
    act(() => editor.cover!.openCover());
    act(() => editor.cover!.dropOnCover(["ph-a"]));
    expect(editor.cover!.on).toBe(true);
    expect(coverPhotoIds(editor.book!)).toEqual(["ph-a"]);
    return () => editor.book!.spreads[0]!.panes[0]!.elements.find((element) => element.id === "a") as PhotoElement;
  }

  it("takes an original edited on disk while the cover is open into the cover and every page frame", async () => {
    let editedOnDisk = false;
    const photoSources = {
      supported: true,
      changed: async (ids: readonly string[]) =>
        editedOnDisk && ids.includes("ph-a") ? [{ photoId: "ph-a", file: "a-edited.jpg" }] : [],
      moved: async () => undefined,
      needsPermission: async () => 0,
      regrant: async () => undefined,
    };
    const importPhoto = async () => ({ id: "ph-a2", width: 900, height: 200, takenAt: 1, name: "a.jpg" });
    const pageFrame = await editThroughCover({ photoSources, importPhoto } as unknown as Partial<Services>);
    editedOnDisk = true;
    await act(async () => void window.dispatchEvent(new Event("focus")));
    await vi.waitFor(() => expect(coverPhotoIds(editor.book!)).toEqual(["ph-a2"]), { timeout: 30_000 });
    expect(pageFrame().photoId).toBe("ph-a2");
    expect(editor.book!.photos.map((photo) => photo.id)).toEqual(["ph-a2", "ph-b", "ph-r"]);
  });

  it("holds face results back while the cover is open and frames the whole album after it", async () => {
    let analysed = 0;
    // A face near the left edge, so that frame "a", wider in its photo than its frame, moves over to it.
    const leftFace = {
      analysis: { v: ANALYSIS_VERSION, hash: "0".repeat(16), sharp: 1, faces: [{ ...face, x: 0.05 }] },
    };
    analyzer = { concurrency: 2, analyze: () => Promise.resolve(leftFace).finally(() => analysed++) };
    const pageFrame = await editThroughCover();
    const before = pageFrame().crop;
    await vi.waitFor(() => expect(analysed).toBe(3), { timeout: 10_000 });
    await act(async () => undefined);
    expect(editor.book!.photos.some((photo) => photo.analysis)).toBe(false);
    act(() => editor.cover!.closeCover());
    await vi.waitFor(
      () => expect(editor.book!.photos.every((photo) => photo.analysis?.faces?.length === 1)).toBe(true),
      { timeout: 30_000 },
    );
    expect(pageFrame().crop).not.toEqual(before);
  });

  it("refuses a spread beyond the 200th and says why, staying on the spread", async () => {
    const spreads = Array.from({ length: 200 }, (_, i) => spreadOf(`s${i}`, i === 0 ? [photo("a", 10, 10)] : []));
    await mount(albumWith(spreads));
    rightClick(q(".stage-trim"), 300, 300);
    act(() => menuItem("Thêm mặt trống phía sau").click());
    expect(editor.album!.spreads).toHaveLength(200);
    expect(editor.spreadIndex).toBe(0);
    expect(editor.canUndo).toBe(false);
    expect(q('[role="status"]').textContent).toContain("200");
  });

  it("adds a blank spread after the current one and opens it", async () => {
    await mount(albumWith([firstSpread(), spreadOf("s2", [])]));
    rightClick(q(".stage-trim"), 300, 300);
    act(() => menuItem("Thêm mặt trống phía sau").click());
    expect(editor.album!.spreads.map((spread) => spread.panes.length)).toEqual([1, 2, 1]);
    expect(spreadLabel()).toBe("Mặt mở trang 3 và 4");
  });

  it("centres the quick bar over a 45° photo's turned bounds and puts it inside when there is no room", async () => {
    // A photo filling the page's height: no room above or below the turned frame.
    await mount(albumWith([spreadOf("s1", [photo("r", 40, 0, { w: 20, h: 100, rotation: 45 })])]));
    drag(box("r"), { x: 500, y: 300 }, 0, 0);
    const bar = q(".photo-quick-bar");
    const trim = q(".stage-trim");
    const width = parseFloat(trim.style.width);
    const height = parseFloat(trim.style.height);
    expect(bar.dataset.place).toBe("inside");
    expect(parseFloat(bar.style.left) + 75).toBeCloseTo(width / 2);
    // The turned frame is taller than the page, so its top lies above the trim.
    const side = 0.2 * width * Math.SQRT1_2 + height * Math.SQRT1_2;
    expect(parseFloat(bar.style.top)).toBeCloseTo(height / 2 - side / 2 + 6);
  });

  it("offers a new version as a collapsed pill in the corner of notes, which opens into the card", async () => {
    const offered = {
      state: "available",
      current: "1.3.0",
      manual: false,
      latest: { version: "1.4.0", notesVi: ["Sửa lỗi"], notesEn: [], size: 1 },
      progress: null,
      error: null,
    } as const;
    updates = { ...({} as AppUpdatePort), supported: true, status: async () => offered };
    await mount(albumWith([firstSpread()]));
    const pill = q(".editor-notes .editor-update button");
    expect(pill.getAttribute("aria-label")).toBe("Có bản Quilmora mới 1.4.0, bấm để xem");
    await act(async () => pill.click());
    expect(q(".editor-notes .editor-update .update-card").textContent).toContain("Cập nhật ngay");
  });

  it.each([
    ["the window closes", async () => void window.dispatchEvent(new Event("pagehide"))],
    ["pending work is saved for a restart", (pending: PendingWork) => pending.depart("restart", async () => true)],
  ])("saves the album name still in its field when %s, as leaving the field does", async (_when, leave) => {
    const saved: string[] = [];
    const album = albumWith([firstSpread()]);
    const albums: AlbumRepository = {
      list: async () => [],
      get: async () => album,
      save: async (stored) => void saved.push(stored.name),
      remove: async () => undefined,
    };
    const pendingWork = new PendingWork();
    await mount(album, "/album/a1", { albums, pendingWork }, { toolbar: Toolbar });
    act(() => q(".album-name").click());
    const field = q<HTMLInputElement>(".album-name-input");
    const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!;
    act(() => {
      setValue.call(field, " Cưới Lan & Minh ");
      field.dispatchEvent(new Event("input", { bubbles: true }));
    });

    await act(async () => leave(pendingWork));
    expect(saved).toEqual(["Cưới Lan & Minh"]);
    expect(q(".album-name").textContent).toBe("Cưới Lan & Minh");
    act(() => editor.undo());
    expect([editor.book!.name, editor.canUndo]).toEqual(["Cưới Lan", false]);
  });

  it("draws a tiny stage at 0.2 px per mm", async () => {
    stage = { width: 120, height: 90 };
    await mount(albumWith([firstSpread()]));
    const trim = q(".stage-trim");
    expect(parseFloat(trim.style.width)).toBeCloseTo(600 * 0.2);
    expect(parseFloat(trim.style.height)).toBeCloseTo(300 * 0.2);
  });
});
