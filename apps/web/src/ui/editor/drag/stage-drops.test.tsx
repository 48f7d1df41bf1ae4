// @vitest-environment jsdom
import {
  noPhotoFiles,
  PendingWork,
  SettingsService,
  type AlbumRepository,
  type PickedPhoto,
} from "@quilmora/application";
import {
  newPhoto,
  newTextAt,
  spreadPhotoIds,
  type Album,
  type Element,
  type PhotoRef,
  type Spread,
} from "@quilmora/domain";
import { act, useLayoutEffect } from "react";
import { createRoot, type Root } from "react-dom/client";
import { MemoryRouter } from "react-router";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Services } from "../../../app/services";
import { ServicesCtx, SessionCtx, type SessionState } from "../../app-context";
import { useToast } from "../../kit/toast";
import type { EditorApi } from "../editor-types";
import { Stage } from "../stage/stage";
import { PhotoTray } from "../tray/photo-tray";
import { stubStageLayout } from "../stage/stage-layout.testing";
import { useEditor } from "../use-editor";
import { ASSET_MIME, PHOTO_MIME, PHOTOS_MULTI_MIME } from "./drag-data";
import { recordingMetrics } from "../../notices/fakes.testing";
import { memoryImportLeftovers } from "../../../infrastructure/albums/import-leftovers.testing";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const ref = (id: string): PhotoRef => ({ id, width: 3000, height: 2000, takenAt: 1, name: `${id}.jpg` });
const spreadOf = (id: string, elements: Element[]): Spread => ({
  id,
  panes: [
    { id: `${id}-l`, side: "left", layoutId: null, background: { type: "color", color: "#FFFFFF" }, elements },
    { id: `${id}-r`, side: "right", layoutId: null, background: { type: "color", color: "#FFFFFF" }, elements: [] },
  ],
});

function album(): Album {
  return {
    schemaVersion: 1,
    id: "a1",
    ownerId: "me",
    name: "Cưới",
    spec: { pageWidthMm: 300, pageHeightMm: 300, binding: "flat", bleedMm: 3, safeMm: 6 },
    photos: ["p1", "p2", "p3", "p4", "p5"].map(ref),
    spreads: [
      spreadOf("s1", [
        newPhoto("frame", "p1", 10, 10, 40, 30),
        newTextAt("words", { text: "LOVE", font: "Lora", size: 8, color: "#000000" }, 2, 10, 70),
      ]),
    ],
    createdAt: 1,
    updatedAt: 1,
  };
}

let root: Root;
let editor: EditorApi;
let ids = 0;
/** Files a drop hands over, and the photos their import makes. */
let dropped: PickedPhoto[];
let importGate: Promise<void>;
/** Files whose import waits for a gate of its own. */
let gates: Map<string, Promise<void>>;
let saved: Album[];
let metrics: ReturnType<typeof recordingMetrics>;

/** The editor's stage, with its photo column when `withTray`, which tells the files an import refused. */
async function mount(stored = album(), withTray = false) {
  metrics = recordingMetrics();
  const albums: AlbumRepository = {
    list: async () => [],
    get: async () => stored,
    save: async (value) => void saved.push(value),
    remove: async () => undefined,
  };
  const services = {
    albums,
    clock: { now: () => 5 },
    id: () => `n${++ids}`,
    pendingWork: new PendingWork(),
    importLeftovers: memoryImportLeftovers(),
    recentAlbum: { get: () => null, set: () => undefined },
    photoAnalyzer: { concurrency: 1, analyze: async () => ({ analysis: null }) },
    photoSources: { supported: false },
    images: { photo: () => null, onChange: () => () => undefined },
    ensureFonts: async () => undefined,
    settings: new SettingsService({ load: () => null, save: () => undefined }),
    appInfo: { webVersion: "dev", shell: null },
    photosFromDrop: async () => dropped,
    importPhoto: async (file: File) => {
      await (gates.get(file.name) ?? importGate);
      return ref(file.name);
    },
    isUnsupportedPhoto: () => false,
    importConcurrency: 2,
    photoFiles: noPhotoFiles,
    metrics,
  } as unknown as Services;
  const session = { user: { id: "me", email: "me@x.test" }, lang: "vi" } as unknown as SessionState;
  const host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  /** The stage over the real editor state, with the page's toast. */
  const Host = () => {
    const [toast, notify] = useToast();
    const state = useEditor("a1", notify);
    useLayoutEffect(() => {
      editor = state;
    });
    return state.album ? (
      <>
        <Stage editor={state} guides={false} zoom={1} />
        {withTray ? (
          <MemoryRouter>
            <PhotoTray editor={state} />
          </MemoryRouter>
        ) : null}
        {toast}
      </>
    ) : null;
  };
  await act(async () =>
    root.render(
      <ServicesCtx.Provider value={services}>
        <SessionCtx.Provider value={session}>
          <Host />
        </SessionCtx.Provider>
      </ServicesCtx.Provider>,
    ),
  );
}

const q = (selector: string) => document.querySelector<HTMLElement>(selector)!;
const box = (id: string) => q(`[data-element="${id}"]`);
const spread = () => editor.album!.spreads[0]!;
const elements = () => spread().panes.flatMap((pane) => pane.elements);
const find = (id: string) => elements().find((element) => element.id === id);

/** A drag's data as a drop target sees it. */
function transfer(data: Record<string, string>, files = false) {
  return {
    types: [...Object.keys(data), ...(files ? ["Files"] : [])],
    getData: (type: string) => data[type] ?? "",
    dropEffect: "none",
  };
}
const photos = (...list: string[]) =>
  transfer(
    list.length >= 2
      ? { [PHOTO_MIME]: list.join(","), [PHOTOS_MULTI_MIME]: String(list.length) }
      : { [PHOTO_MIME]: list[0]! },
  );

function fire(target: HTMLElement, type: string, data: ReturnType<typeof transfer>, at = { x: 100, y: 100 }) {
  act(() => {
    const event = new MouseEvent(type, { bubbles: true, cancelable: true, clientX: at.x, clientY: at.y });
    Object.defineProperty(event, "dataTransfer", { value: data });
    target.dispatchEvent(event);
  });
}
async function settle() {
  await act(async () => {
    for (let i = 0; i < 10; i++) await Promise.resolve();
  });
}
const file = (name: string) => ({ file: new File(["x"], name, { type: "image/jpeg" }) });

beforeEach(() => {
  ids = 0;
  dropped = [];
  importGate = Promise.resolve();
  gates = new Map();
  saved = [];
  stubStageLayout(() => ({ width: 1296, height: 700 }));
});

afterEach(() => {
  act(() => root.unmount());
  document.body.innerHTML = "";
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

describe("drops on the stage", () => {
  it("three photos over a frame light the spread, not the frame, and dropped there lay out exactly those three", async () => {
    await mount();
    fire(box("frame"), "dragover", photos("p2", "p3", "p4"));
    expect(box("frame").classList.contains("drop-target")).toBe(false);
    expect(q(".stage-trim").classList.contains("drop-multi")).toBe(true);
    expect(document.body.textContent).toContain("Thả để dàn các ảnh này vào mặt mở");
    fire(box("frame"), "drop", photos("p2", "p3", "p4"));
    expect(new Set(spreadPhotoIds(spread()))).toEqual(new Set(["p2", "p3", "p4"]));
    expect(q(".stage-trim").classList.contains("drop-multi")).toBe(false);
  });

  it("one photo over a frame names the drop and replaces the frame's photo in one step", async () => {
    await mount();
    fire(box("frame"), "dragover", photos("p2"));
    expect(box("frame").textContent).toBe("Thay ảnh");
    fire(box("frame"), "drop", photos("p2"));
    expect(find("frame")).toMatchObject({ photoId: "p2" });
    expect(editor.selection?.elementId).toBe("frame");
    act(() => editor.undo());
    expect(find("frame")).toMatchObject({ photoId: "p1" });
    expect(editor.canUndo).toBe(false);
  });

  it("one photo onto a text fills its letters; onto an empty spot it joins the spread", async () => {
    await mount();
    fire(box("words"), "dragover", photos("p3"));
    expect(box("words").textContent).toBe("Thêm vào chữ");
    fire(box("words"), "drop", photos("p3"));
    expect(find("words")).toMatchObject({ maskPhotoId: "p3" });
    fire(q(".stage-trim"), "drop", photos("p4"));
    expect(spreadPhotoIds(spread())).toContain("p4");
    expect(spreadPhotoIds(spread())).toContain("p1");
  });

  it("takes no photo id that is not a photo of this album", async () => {
    await mount();
    const before = editor.album;
    fire(box("frame"), "drop", photos("elsewhere"));
    fire(q(".stage-trim"), "drop", photos("elsewhere", "other"));
    expect(editor.album).toBe(before);
    fire(box("frame"), "drop", photos("elsewhere", "p5"));
    expect(find("frame")).toMatchObject({ photoId: "p5" });
  });

  it("two files on a frame: both join, the first fills the frame in one step, and the rest are said to be in the column", async () => {
    await mount();
    dropped = [file("f1"), file("f2")];
    fire(box("frame"), "dragover", transfer({}, true));
    expect(box("frame").classList.contains("drop-target")).toBe(true);
    fire(box("frame"), "drop", transfer({}, true));
    await settle();
    expect(editor.album!.photos.map((photo) => photo.id)).toEqual(["p1", "p2", "p3", "p4", "p5", "f1", "f2"]);
    expect(find("frame")).toMatchObject({ photoId: "f1" });
    expect(metrics.hits).toEqual([["photos_added", { bucket: "1-20" }]]);
    expect(document.body.textContent).toContain("Đã đặt ảnh vào ô. Các ảnh còn lại nằm trong cột ảnh.");
    // The photos joined the album as they were imported, no step of their own: the undo takes back the placing.
    act(() => editor.undo());
    expect(editor.album!.photos.map((photo) => photo.id)).toEqual(["p1", "p2", "p3", "p4", "p5", "f1", "f2"]);
    expect(find("frame")).not.toMatchObject({ photoId: "f1" });
    expect(editor.canUndo).toBe(false);
  });

  it("three files on a frame of a nearly full album: the first fills it, the photo column's note says the album is full and how many were left out", async () => {
    const full = album();
    await mount({ ...full, photos: [...full.photos, ...Array.from({ length: 4994 }, (_, i) => ref(`q${i}`))] }, true);
    dropped = [file("f1"), file("f2"), file("f3")];
    fire(box("frame"), "drop", transfer({}, true));
    await settle();
    expect(editor.album!.photos).toHaveLength(5000);
    expect(find("frame")).toMatchObject({ photoId: "f1" });
    const note = () => document.querySelector(".editor-errors .error-note");
    expect(note()?.className).toContain("tone-warn");
    expect(note()?.querySelector(".error-note-title")?.textContent).toBe("Album đã đủ 5000 ảnh: 2 ảnh không được thêm");
    expect(note()?.querySelector(".error-note-hint")?.textContent).not.toContain("bộ nhớ");
    expect(note()?.querySelector(".error-note-code")?.textContent).toBe("Mã lỗi QMR-203");
    expect(note()?.querySelector(".error-note-detail code")?.textContent).toBe("2 file: f2, f3 · album đã đủ 5000 ảnh");
    act(() => note()!.querySelector<HTMLButtonElement>('button[aria-label="Đóng"]')!.click());
    expect(note()).toBeNull();
    expect(editor.selection?.elementId).toBe("frame");
  });

  it("files on a text pass to the spread, which imports and lays them out", async () => {
    await mount();
    dropped = [file("f1")];
    fire(box("words"), "dragover", transfer({}, true));
    expect(box("words").classList.contains("drop-target")).toBe(false);
    fire(box("words"), "drop", transfer({}, true));
    await settle();
    expect(elements().some((element) => element.type === "text" && element.maskPhotoId === "f1")).toBe(false);
    expect(spreadPhotoIds(spread())).toContain("f1");
  });

  it("refuses a second file drop while the first still imports", async () => {
    await mount();
    let open!: () => void;
    importGate = new Promise((resolve) => (open = resolve));
    dropped = [file("f1")];
    fire(q(".stage-trim"), "drop", transfer({}, true));
    await settle();
    dropped = [file("f2")];
    fire(q(".stage-trim"), "drop", transfer({}, true));
    open();
    await settle();
    const ids = editor.album!.photos.map((photo) => photo.id);
    expect(ids).toContain("f1");
    expect(ids).not.toContain("f2");
  });

  it("files still importing when the page is left: those already stored are in the album it saves, in pick order", async () => {
    await mount();
    let open!: () => void;
    gates.set("f1", new Promise((resolve) => (open = resolve)));
    dropped = [file("f1"), file("f2"), file("f3")];
    fire(q(".stage-trim"), "drop", transfer({}, true));
    await settle();
    await act(async () => void window.dispatchEvent(new Event("pagehide")));
    expect(saved.at(-1)?.photos.map((photo) => photo.id)).toEqual(["p1", "p2", "p3", "p4", "p5", "f2", "f3"]);
    // The page lived on: the drop ends as it would have, the slow photo in its place.
    open();
    await settle();
    expect(editor.album!.photos.map((photo) => photo.id)).toEqual(["p1", "p2", "p3", "p4", "p5", "f1", "f2", "f3"]);
    expect(new Set(spreadPhotoIds(spread()))).toEqual(new Set(["p1", "f2", "f3", "f1"]));
  });

  it("says where to look when no dropped file could be imported", async () => {
    await mount();
    dropped = [file("bad")];
    importGate = Promise.reject(new Error("decode failed"));
    importGate.catch(() => undefined);
    fire(q(".stage-trim"), "drop", transfer({}, true));
    await settle();
    expect(document.body.textContent).toContain("Chưa nhập được ảnh nào.");
    expect(editor.canUndo).toBe(false);
  });

  it.each([
    ["a well-formed image lands on the right page at the drop point", { width: 400, height: 400 }, "n", 1],
    ["a negative width is ignored", { width: -4, height: 400 }, null, 0],
  ])("personal image: %s", async (_case, size, prefix, added) => {
    await mount();
    const trim = q(".stage-trim");
    const width = parseFloat(trim.style.width);
    const height = parseFloat(trim.style.height);
    const data = transfer({ [ASSET_MIME]: JSON.stringify({ id: "c".repeat(64), name: "logo", ...size }) });
    fire(trim, "drop", data, { x: width * 0.75, y: height * 0.5 });
    const right = spread().panes[1]!.elements;
    expect(right).toHaveLength(added);
    if (prefix) {
      expect(right[0]).toMatchObject({ type: "asset", assetId: "c".repeat(64) });
      expect(right[0]!.x + right[0]!.w / 2).toBeCloseTo(50);
      expect(editor.selection?.elementId).toBe(right[0]!.id);
    }
  });
});
