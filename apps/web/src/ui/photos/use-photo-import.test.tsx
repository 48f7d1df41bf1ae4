// @vitest-environment jsdom
import { PendingWork, SettingsService, noPhotoFiles, type AlbumRepository } from "@quilmora/application";
import type { Album, PhotoRef } from "@quilmora/domain";
import { act, useLayoutEffect, type ReactNode } from "react";
import { createRoot, type Root } from "react-dom/client";
import { MemoryRouter } from "react-router";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Services } from "../../app/services";
import { ServicesCtx, SessionCtx, type SessionState } from "../app-context";
import { PhotoTray } from "../editor/tray/photo-tray";
import { useEditor } from "../editor/use-editor";
import { recordingMetrics } from "../notices/fakes.testing";
import { OpenAlbum } from "../open-album";
import { useAlbum, type UseAlbum } from "../use-album";
import { addImported, usePhotoImport, type UsePhotoImport } from "./use-photo-import";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

vi.mock("../views/photo-thumb", () => ({ PhotoThumb: () => null }));

const STORED: Album = {
  schemaVersion: 1,
  id: "a1",
  ownerId: "me",
  name: "Cưới",
  spec: { pageWidthMm: 200, pageHeightMm: 300, binding: "flat", bleedMm: 3, safeMm: 6 },
  photos: [],
  spreads: [],
  createdAt: 1,
  updatedAt: 1,
};
const ref = (name: string): PhotoRef => ({ id: `p_${name}`, width: 3, height: 2, takenAt: 1, name });
const names = (album: Album | null | undefined) => (album?.photos ?? []).map((photo) => photo.name);

let root: Root;
let pendingWork: PendingWork;
let saved: Album[];
let loads: number;
/** Each save waits for this before it is written. */
let writing: () => Promise<void>;
/** Photo imports running, by file name, each ended by `finish`. */
let running: Map<string, () => void>;
let picked: File[];
let services: Services;

beforeEach(() => {
  vi.useFakeTimers();
  pendingWork = new PendingWork();
  saved = [];
  loads = 0;
  writing = async () => undefined;
  running = new Map();
  picked = [];
  const albums: AlbumRepository = {
    list: async () => [],
    get: async () => {
      loads += 1;
      return STORED;
    },
    save: async (album) => {
      await writing();
      saved.push(album);
    },
    remove: async () => undefined,
  };
  services = {
    albums,
    clock: { now: () => 5 },
    id: () => "x",
    pendingWork,
    importPhoto: (file: File) =>
      new Promise<PhotoRef>((resolve) => running.set(file.name, () => resolve(ref(file.name)))),
    isUnsupportedPhoto: () => false,
    importConcurrency: 4,
    metrics: recordingMetrics(),
    pickPhotos: async () => picked.map((file) => ({ file })),
    photosFromDrop: async () => [],
    photoFiles: noPhotoFiles,
    photoSources: { supported: false },
    photoAnalyzer: { concurrency: 1, analyze: async () => ({ analysis: null }) },
    images: { photo: () => null, onChange: () => () => undefined },
    recentAlbum: { get: () => null, set: () => undefined },
    settings: new SettingsService({ load: () => null, save: () => undefined }),
    appInfo: { webVersion: "dev", shell: null },
    ensureFonts: async () => undefined,
  } as unknown as Services;
  const host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
});

afterEach(() => {
  act(() => root.unmount());
  document.body.innerHTML = "";
  vi.useRealTimers();
});

async function show(screen: ReactNode) {
  const session = { user: { id: "me", email: "me@x.test" }, lang: "vi", clientNotes: true } as unknown as SessionState;
  await act(async () =>
    root.render(
      <ServicesCtx.Provider value={services}>
        <SessionCtx.Provider value={session}>
          <MemoryRouter>{screen}</MemoryRouter>
        </SessionCtx.Provider>
      </ServicesCtx.Provider>,
    ),
  );
}

/** Ends the import of each named file in turn, letting the page run after each. */
async function finish(...files: string[]) {
  for (const name of files) {
    const end = running.get(name);
    if (!end) throw new Error(`${name} is not being imported`);
    running.delete(name);
    end();
    await act(() => vi.advanceTimersByTimeAsync(0));
  }
}
const leavePage = () => act(async () => void window.dispatchEvent(new Event("pagehide")));
const files = (...list: string[]) => list.map((name) => new File(["x"], name));

let screen: { album: UseAlbum; imports: UsePhotoImport };
/** An album's screen importing into it as the photos page does. */
function ImportScreen() {
  const album = useAlbum("a1");
  const imports = usePhotoImport((photos) => addImported(album.mutate, photos), { hold: album.hold });
  useLayoutEffect(() => void (screen = { album, imports }));
  return null;
}
let other: UseAlbum;
function AlbumScreen() {
  const album = useAlbum("a1");
  useLayoutEffect(() => void (other = album));
  return null;
}

describe("an import left mid-way", () => {
  it("puts the photos stored behind a slow one into the album saved when the page is left, the slow one after them", async () => {
    await show(<ImportScreen />);
    act(() => void screen.imports.importFiles(files("A", "B", "C", "D")));
    await finish("B", "C", "D");
    expect(names(screen.album.album)).toEqual([]);
    // Stored photos out of the album are unsaved work: the shell holds a reload for them.
    expect(pendingWork.hasPending()).toBe(true);
    await leavePage();
    expect(names(saved.at(-1))).toEqual(["B", "C", "D"]);
    // The page lived on: the slow photo joins after them.
    await finish("A");
    await act(() => vi.advanceTimersByTimeAsync(600));
    expect(names(saved.at(-1))).toEqual(["B", "C", "D", "A"]);
    expect(pendingWork.hasPending()).toBe(false);
  });

  it("puts them into the save of a held reload, which ends although the import finishes a file during each save", async () => {
    await show(<ImportScreen />);
    const later = Array.from({ length: 11 }, (_, i) => `L${i + 1}`);
    act(() => void screen.imports.importFiles(files("A", "B", "C", ...later)));
    await finish("B", "C");
    const waiting = [...later];
    writing = async () => {
      const next = waiting.shift();
      if (next) await finish(next);
    };
    let outcome = "";
    await act(async () => {
      await pendingWork.flushAll().then(
        () => (outcome = "saved"),
        (failure: unknown) => (outcome = String(failure)),
      );
    });
    expect(outcome).toBe("saved");
    expect(saved.map(names)).toEqual([["B", "C"]]);
    writing = async () => undefined;
    // L1 finished while that save was written, behind A still running: it is unsaved work again.
    await act(() => vi.advanceTimersByTimeAsync(0));
    expect(pendingWork.hasPending()).toBe(true);
    await finish(...waiting, "A");
    await act(() => vi.advanceTimersByTimeAsync(600));
    expect(names(saved.at(-1))).toEqual(["B", "C", "A", ...later]);
  });

  it("keeps them when the screen closes, adds the photos finishing later, and shares the album with its next screen", async () => {
    await show(<ImportScreen />);
    let outcome: Promise<unknown> = Promise.resolve();
    act(() => void (outcome = screen.imports.importFiles(files("A", "B", "C", "D"))));
    await finish("B", "C", "D");
    await show(null);
    await act(() => vi.advanceTimersByTimeAsync(600));
    expect(names(saved.at(-1))).toEqual(["B", "C", "D"]);
    // The album is still open for the import: the next screen shows it as it is, without loading it again.
    await show(<AlbumScreen />);
    expect(loads).toBe(1);
    expect(names(other.album)).toEqual(["B", "C", "D"]);
    await finish("A");
    expect(names(other.album)).toEqual(["B", "C", "D", "A"]);
    await expect(outcome).resolves.toMatchObject({ left: true });
    await show(null);
    expect(names(saved.at(-1))).toEqual(["B", "C", "D", "A"]);
    expect(pendingWork.hasPending()).toBe(false);
  });
  it("never saves back an album deleted while the import its screen left still runs", async () => {
    await show(<ImportScreen />);
    act(() => void screen.imports.importFiles(files("A", "B")));
    await finish("B");
    await show(null);
    await act(() => vi.advanceTimersByTimeAsync(600));
    const saves = saved.length;
    OpenAlbum.deleted(services.albums, OpenAlbum.key("me", "a1"));
    await finish("A");
    await act(() => vi.advanceTimersByTimeAsync(600));
    expect(saved).toHaveLength(saves);
    expect(pendingWork.hasPending()).toBe(false);
  });
});

describe("an import from the editor's photo column", () => {
  it("keeps the photos stored when the editor is left for another screen mid-import", async () => {
    const Editor = () => {
      const editor = useEditor("a1", () => undefined);
      useLayoutEffect(() => void (editorAlbum = editor.book));
      return editor.book ? <PhotoTray editor={editor} /> : null;
    };
    let editorAlbum: Album | null | undefined;
    await show(<Editor />);
    picked = files("A", "B", "C");
    const add = [...document.querySelectorAll("button")].find((button) => button.textContent === "Thêm ảnh từ máy")!;
    await act(async () => add.click());
    await finish("B", "C");
    expect(names(editorAlbum)).toEqual([]);
    await show(null);
    await act(() => vi.advanceTimersByTimeAsync(600));
    expect(names(saved.at(-1))).toEqual(["B", "C"]);
    await finish("A");
    expect(names(saved.at(-1))).toEqual(["B", "C", "A"]);
  });
});
