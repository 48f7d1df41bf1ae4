// @vitest-environment jsdom
import {
  NO_LEFTOVERS,
  PendingWork,
  SettingsService,
  albumUnsaved,
  fileJoined,
  fileRefused,
  importBegun,
  importEnded,
  type AlbumRepository,
} from "@quilmora/application";
import type { Album, PhotoRef } from "@quilmora/domain";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { MemoryRouter, Route, Routes } from "react-router";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Services } from "../../app/services";
import { ServicesCtx, SessionCtx, type SessionState } from "../app-context";
import PhotosPage from "./photos-page";
import { quietNotices, recordingMetrics } from "../notices/fakes.testing";
import { memoryImportLeftovers } from "../../infrastructure/albums/import-leftovers.testing";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const EMPTY: Album = {
  schemaVersion: 1,
  id: "a1",
  ownerId: "me",
  name: "Cưới Lan",
  spec: { pageWidthMm: 200, pageHeightMm: 300, binding: "flat", bleedMm: 3, safeMm: 6 },
  photos: [],
  spreads: [],
  createdAt: 1,
  updatedAt: 1,
};

let album: Album;
let root: Root;
let imported: string[];
let picker: () => Promise<{ file: File }[] | null>;
/** Each photo's import waits for this, or for its own gate. */
let importing: Promise<void>;
let gates: Map<string, Promise<void>>;
let concurrency: number;
let saved: Album[];
let leftovers: ReturnType<typeof memoryImportLeftovers>;
/** Each import's id, by default a new one per import. */
let idOf: (name: string, count: number) => string;

async function mount(clientNotes = true) {
  const albums: AlbumRepository = {
    list: async () => [],
    get: async () => album,
    save: async (stored) => void saved.push(stored),
    remove: async () => undefined,
  };
  const services = {
    albums,
    clock: { now: () => 5 },
    id: () => "x",
    pendingWork: new PendingWork(),
    importLeftovers: leftovers,
    pickPhotos: () => picker(),
    photosFromDrop: async () => [],
    importPhoto: async (file: File): Promise<PhotoRef> => {
      await (gates.get(file.name) ?? importing);
      imported.push(file.name);
      return { id: idOf(file.name, imported.length), width: 30, height: 20, takenAt: 1, name: file.name };
    },
    isUnsupportedPhoto: () => false,
    importConcurrency: concurrency,
    photoAnalyzer: { analyze: async () => new Map() },
    photoSources: { supported: false },
    originals: { check: async () => ({ needPermission: 0, missing: [] }), regrant: async () => undefined },
    dataSafety: { relinkSupported: false },
    images: { photo: () => null, onChange: () => () => undefined },
    ensureFonts: async () => undefined,
    settings: new SettingsService({ load: () => null, save: () => undefined }),
    appInfo: { webVersion: "dev", shell: null },
    notices: quietNotices(),
    metrics: recordingMetrics(),
  } as unknown as Services;
  const session = {
    user: { id: "me", email: "me@x.test" },
    lang: "vi",
    clientNotes,
    setClientNotes: () => undefined,
  } as unknown as SessionState;
  const host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  await act(async () =>
    root.render(
      <MemoryRouter initialEntries={["/album/a1/anh"]}>
        <ServicesCtx.Provider value={services}>
          <SessionCtx.Provider value={session}>
            <Routes>
              <Route path="/album/:albumId/anh" element={<PhotosPage />} />
            </Routes>
          </SessionCtx.Provider>
        </ServicesCtx.Provider>
      </MemoryRouter>,
    ),
  );
}

/** The hidden field, with every value it was given recorded and files that the test sets. */
function watchedField() {
  const field = document.querySelector<HTMLInputElement>('input[type="file"]')!;
  const values: string[] = [];
  let files: File[] = [];
  Object.defineProperty(field, "value", { get: () => "", set: (value: string) => void values.push(value) });
  Object.defineProperty(field, "files", { get: () => files });
  const opened = vi.spyOn(field, "click").mockImplementation(() => undefined);
  const choose = async (chosen: File[]) => {
    files = chosen;
    await act(async () => void field.dispatchEvent(new Event("change", { bubbles: true })));
    files = [];
  };
  return { field, values, opened, choose };
}

const chooseButton = () =>
  [...document.querySelectorAll("button")].find((button) => button.textContent === "Chọn ảnh trên máy")!;

beforeEach(() => {
  album = EMPTY;
  importing = Promise.resolve();
  gates = new Map();
  concurrency = 1;
  saved = [];
  imported = [];
  picker = async () => null;
  leftovers = memoryImportLeftovers();
  idOf = (name, count) => `id-${name}-${count}`;
});

afterEach(() => {
  act(() => root.unmount());
  document.body.innerHTML = "";
  vi.restoreAllMocks();
});

describe("an import cut short", () => {
  it("tells how many picked files the album lacks and which, and picking them again adds just those", async () => {
    const picked = ["A.jpg", "B.jpg", "C.jpg", "D.jpg"].map((name) => new File(["x"], name, { lastModified: 7 }));
    // The page that ran it ended once A was in the album.
    const begun = importBegun(NO_LEFTOVERS, {
      id: "gone",
      files: picked.map((file) => ({ name: file.name, size: file.size, modified: file.lastModified })),
    });
    leftovers.write(
      "me",
      "a1",
      fileJoined(begun, "gone", 0, "id-A.jpg", () => false),
    );
    idOf = (name) => `id-${name}`;
    album = { ...EMPTY, photos: [{ id: "id-A.jpg", width: 30, height: 20, takenAt: 1, name: "A.jpg" }] };
    await mount();
    const note = () => document.querySelector(".import-leftovers");
    expect(note()?.querySelector(".error-note-title")?.textContent).toBe("3 trong 4 ảnh đã chọn chưa được nhập");
    expect(note()?.textContent).toContain("Chưa nhập: B.jpg, C.jpg, D.jpg");
    picker = async () => picked.map((file) => ({ file }));
    const again = [...note()!.querySelectorAll("button")].find((button) => button.textContent === "Chọn lại ảnh")!;
    await act(async () => again.click());
    await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
    expect(document.querySelector("h2.photos-count")?.textContent).toBe("4 ảnh trong album");
    expect([...document.querySelectorAll(".photo-open")].map((cell) => cell.getAttribute("data-photo-id"))).toEqual(
      picked.map((file) => `id-${file.name}`),
    );
    expect(note()).toBeNull();
  });

  it("tells refusals and a failed last save from the album's record, each closing for good with its ✕", async () => {
    const files = [{ name: "X.jpg", size: 3, modified: 1 }];
    const refused = importEnded(
      fileRefused(importBegun(NO_LEFTOVERS, { id: "i1", files }), "i1", 0, { code: "QMR-202", detail: "X.jpg" }),
      "i1",
    );
    leftovers.write("me", "a1", albumUnsaved(refused, { code: "QMR-301", detail: "lưu album a1" }));
    await mount();
    const titles = () => [...document.querySelectorAll(".error-note-title")].map((title) => title.textContent);
    expect(titles()).toEqual(["Thay đổi cuối của album chưa lưu được", "Ảnh bị hỏng, không giải mã được"]);
    // Nothing came in: the note on the refused file is an error, not a warning.
    expect(document.querySelectorAll(".error-note.tone-err")).toHaveLength(2);
    for (const close of document.querySelectorAll<HTMLButtonElement>('.error-note button[aria-label="Đóng"]'))
      await act(async () => close.click());
    expect(titles()).toEqual([]);
    expect(leftovers.read("me", "a1")).toEqual(NO_LEFTOVERS);
  });
});

describe("choosing photos", () => {
  it.each([
    ["no picker is offered", async () => null],
    ["the picker fails", async () => Promise.reject(new Error("blocked"))],
  ])("opens the hidden file field when %s, and empties it after each choice", async (_, pick) => {
    picker = pick;
    await mount();
    const { values, opened, choose } = watchedField();
    await act(async () => chooseButton().click());
    expect(opened).toHaveBeenCalledTimes(1);
    const photo = new File(["x"], "a.jpg", { type: "image/jpeg" });
    await choose([photo]);
    await choose([photo]);
    expect(values).toEqual(["", ""]);
    // The same file chosen twice reaches the import both times.
    expect(imported).toEqual(["a.jpg", "a.jpg"]);
  });

  it("imports what the picker gives without opening the field", async () => {
    picker = async () => [{ file: new File(["x"], "b.jpg", { type: "image/jpeg" }) }];
    await mount();
    const { opened } = watchedField();
    await act(async () => chooseButton().click());
    expect(opened).not.toHaveBeenCalled();
    expect(imported).toEqual(["b.jpg"]);
  });
});

describe("photos the client acted on", () => {
  const photo = (id: string, varsheen?: Partial<NonNullable<PhotoRef["varsheen"]>>): PhotoRef => ({
    id,
    name: `${id}.jpg`,
    width: 3,
    height: 2,
    takenAt: 1,
    ...(varsheen ? { varsheen: { photoId: id, liked: true, recommended: false, ...varsheen } } : {}),
  });
  const acted = () => ({
    ...EMPTY,
    photos: [photo("plain"), photo("noted", { comment: "Sáng hơn" }), photo("out", { liked: false, unpicked: true })],
  });
  const chips = () => [...document.querySelectorAll('[aria-label="Lọc ảnh"] button')] as HTMLButtonElement[];
  const grid = () => [...document.querySelectorAll<HTMLElement>(".photo-open")].map((cell) => cell.dataset.photoId);

  it("filters the grid by the chips and dims the unpicked photo", async () => {
    album = acted();
    await mount();
    expect(chips().map((chip) => [chip.textContent, chip.getAttribute("aria-pressed")])).toEqual([
      ["Tất cả", "true"],
      ["Có góp ý (1)", "false"],
      ["Khách bỏ chọn (1)", "false"],
    ]);
    await act(async () => chips()[2]!.click());
    expect(grid()).toEqual(["out"]);
    expect(document.querySelector(".photo-cell.unpicked .photo-open")?.getAttribute("data-photo-id")).toBe("out");
    await act(async () => chips()[1]!.click());
    expect(grid()).toEqual(["noted"]);
    await act(async () => chips()[0]!.click());
    expect(grid()).toEqual(["plain", "noted", "out"]);
  });

  it("hides the notes chip while client notes are off, and the whole filter when no photo was acted on", async () => {
    album = acted();
    await mount(false);
    expect(chips().map((chip) => chip.textContent)).toEqual(["Tất cả", "Khách bỏ chọn (1)"]);
    act(() => root.unmount());
    album = { ...EMPTY, photos: [photo("plain")] };
    await mount();
    expect(chips()).toEqual([]);
  });
});

describe("the drop zone", () => {
  it("opens the client-picks dialog, and holds all its buttons while an import runs", async () => {
    await mount();
    const buttons = () => [...document.querySelectorAll<HTMLButtonElement>(".photos-drop button")];
    expect(buttons().map((b) => [b.textContent, b.disabled])).toEqual([
      ["Chọn ảnh trên máy", false],
      ["Ảnh khách đã chọn (Varsheen)", false],
      ["Thử với 16 ảnh mẫu", false],
    ]);
    await act(async () => buttons()[1]!.click());
    expect(document.querySelector('[role="dialog"]')?.textContent).toContain("Nhập ảnh khách đã chọn");

    let finish = () => undefined as void;
    importing = new Promise((resolve) => (finish = resolve));
    picker = async () => [{ file: new File(["x"], "c.jpg", { type: "image/jpeg" }) }];
    await act(async () => chooseButton().click());
    expect(buttons().map((b) => b.disabled)).toEqual([true, true, true]);
    await act(async () => finish());
    expect(imported).toEqual(["c.jpg"]);
  });
});

describe("leaving the page while photos are imported", () => {
  it("saves the photos already stored, behind one still running, into the album as the page goes", async () => {
    concurrency = 4;
    gates.set("a.jpg", new Promise(() => undefined));
    picker = async () => ["a.jpg", "b.jpg", "c.jpg", "d.jpg"].map((name) => ({ file: new File(["x"], name) }));
    await mount();
    await act(async () => chooseButton().click());
    expect(imported).toEqual(["b.jpg", "c.jpg", "d.jpg"]);
    await act(async () => void window.dispatchEvent(new Event("pagehide")));
    expect(saved.at(-1)?.photos.map((photo) => photo.name)).toEqual(["b.jpg", "c.jpg", "d.jpg"]);
  });
});
