// @vitest-environment jsdom
import {
  PendingWork,
  SettingsService,
  noPhotoFiles,
  quitAfterSaving,
  type AlbumRepository,
  type AppWindow,
} from "@quilmora/application";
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
import { memoryImportLeftovers } from "../../infrastructure/albums/import-leftovers.testing";
import { usePhotoImport, type UsePhotoImport } from "./use-photo-import";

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
let started: string[];
let stored: Map<string, Album>;
let services: Services;

beforeEach(() => {
  vi.useFakeTimers();
  pendingWork = new PendingWork();
  saved = [];
  loads = 0;
  writing = async () => undefined;
  running = new Map();
  picked = [];
  started = [];
  stored = new Map([[STORED.id, STORED]]);
  const albums: AlbumRepository = {
    list: async () => [],
    get: async (id) => {
      loads += 1;
      return stored.get(id) ?? null;
    },
    save: async (album) => {
      await writing();
      saved.push(album);
      stored.set(album.id, album);
    },
    remove: async (id) => void stored.delete(id),
  };
  services = {
    albums,
    clock: { now: () => 5 },
    id: () => "x",
    pendingWork,
    importLeftovers: memoryImportLeftovers(),
    importPhoto: (file: File) => {
      started.push(file.name);
      return new Promise<PhotoRef>((resolve) => running.set(file.name, () => resolve(ref(file.name))));
    },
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

/** Ends the import of `name`; the caller lets the page run. */
function end(name: string) {
  const ended = running.get(name);
  if (!ended) throw new Error(`${name} is not being imported`);
  running.delete(name);
  ended();
}

/** Ends the import of each named file in turn, letting the page run after each. */
async function finish(...files: string[]) {
  for (const name of files) {
    end(name);
    await act(() => vi.advanceTimersByTimeAsync(0));
  }
}
const files = (...list: string[]) => list.map((name) => new File(["x"], name));
const setVisibility = (state: DocumentVisibilityState) =>
  Object.defineProperty(document, "visibilityState", { configurable: true, value: state });
afterEach(() => setVisibility("visible"));

let screen: { album: UseAlbum; imports: UsePhotoImport };
/** An album's screen importing into it as the photos page does. */
function ImportScreen() {
  const album = useAlbum("a1");
  const imports = usePhotoImport(album.hold);
  useLayoutEffect(() => void (screen = { album, imports }));
  return null;
}
let other: UseAlbum;
function AlbumScreen() {
  const album = useAlbum("a1");
  useLayoutEffect(() => void (other = album));
  return null;
}

/** The window as the close guard drives it: a held reload or a close first saves all pending work. */
function shellWindow(): AppWindow {
  const bare = { reload: async () => undefined, quit: async () => undefined } as unknown as AppWindow;
  return quitAfterSaving(bare, pendingWork);
}

/** The next file to end: the slow first file last. */
const nextToEnd = () => [...running.keys()].find((name) => name !== "A") ?? (running.has("A") ? "A" : undefined);

/** Ends the running files one by one until none runs. */
async function finishAll() {
  for (let next = nextToEnd(); next; next = nextToEnd()) await finish(next);
}

const PICKED = ["A", "B", "C", "D", "E", "F"];
const DEPARTURES = ["reload", "close", "route away", "hidden window"] as const;
const MOMENTS = [[], ["B"], ["B", "C", "D"]];

describe("an import and the ways its album is left", () => {
  it.each(
    DEPARTURES.flatMap((departure) =>
      MOMENTS.map((done) => ({ departure, done, moment: done.length ? `once ${done.join(", ")} are done` : "first" })),
    ),
  )(
    "$departure $moment, A slow: the album holds every stored photo of the import, in pick order, once",
    async ({ departure, done }) => {
      await show(<ImportScreen />);
      let outcome: Promise<unknown> = Promise.resolve();
      act(() => void (outcome = screen.imports.importFiles(files(...PICKED))));
      await finish(...done);
      // Photos are in the album as soon as they are done, in pick order.
      expect(names(screen.album.album)).toEqual(done);
      const startedBefore = [...started];
      // A file finishes while each save of the departure is written.
      writing = async () => {
        const next = [...running.keys()].find((name) => name !== "A");
        if (next) end(next);
      };
      if (departure === "reload" || departure === "close") {
        const window = shellWindow();
        await act(async () => {
          let gone = false;
          const leaving = (departure === "reload" ? window.reload() : window.quit()).then(() => (gone = true));
          await vi.advanceTimersByTimeAsync(0);
          // The save answering the departure waits for the files running to join.
          expect(gone).toBe(false);
          for (let next = nextToEnd(); next; next = nextToEnd()) {
            end(next);
            await vi.advanceTimersByTimeAsync(0);
          }
          await leaving;
        });
        expect(started, "no file starts once the page is being left").toEqual(startedBefore);
        expect(names(stored.get("a1"))).toEqual(PICKED.filter((name) => startedBefore.includes(name)));
        const never = PICKED.filter((name) => !startedBefore.includes(name));
        expect(services.importLeftovers.read("me", "a1").missing).toEqual(
          never.length > 0 ? { picked: PICKED.length, names: never } : null,
        );
        expect(pendingWork.hasPending()).toBe(false);
        return;
      }
      if (departure === "route away") await show(null);
      else {
        setVisibility("hidden");
        await act(async () => void document.dispatchEvent(new Event("visibilitychange")));
        // Hiding saves what stands, photos done so far in pick order, and never another's place.
        expect(names(saved.at(-1) ?? STORED)).toEqual(done);
      }
      await finishAll();
      await act(() => vi.advanceTimersByTimeAsync(600));
      expect(names(stored.get("a1"))).toEqual(PICKED);
      await expect(outcome).resolves.toMatchObject(departure === "route away" ? { left: true } : {});
      expect(services.importLeftovers.read("me", "a1").missing).toBeNull();
      expect(pendingWork.hasPending()).toBe(false);
    },
  );

  it("keeps importing into the album once its screen closed, which the next screen shares as it is", async () => {
    await show(<ImportScreen />);
    act(() => void screen.imports.importFiles(files("A", "B", "C", "D")));
    await finish("B", "C");
    await show(null);
    await show(<AlbumScreen />);
    expect(loads).toBe(1);
    expect(names(other.album)).toEqual(["B", "C"]);
    await finish("A", "D");
    expect(names(other.album)).toEqual(["A", "B", "C", "D"]);
    await show(null);
    expect(names(saved.at(-1))).toEqual(["A", "B", "C", "D"]);
    expect(pendingWork.hasPending()).toBe(false);
  });
});

describe("an album deleted while an import its screen left runs into it", () => {
  it.each([
    ["its next save would fire during a remove that takes time", false],
    ["a save of it is under way when the remove starts", true],
  ])("stays deleted when %s", async (_, saving) => {
    await show(<ImportScreen />);
    act(() => void screen.imports.importFiles(files("A", "B", "C")));
    await finish("B");
    await show(null);
    let saveWritten: () => void = () => undefined;
    if (saving) {
      writing = () => new Promise<void>((resolve) => (saveWritten = resolve));
      await act(() => vi.advanceTimersByTimeAsync(600));
    }
    // The record goes first, then its versions, which takes time.
    let versionsGone: () => void = () => undefined;
    services.albums.remove = async (id) => {
      stored.delete(id);
      await new Promise<void>((resolve) => (versionsGone = resolve));
    };
    let removed = false;
    const removing = OpenAlbum.remove(services.albums, "me", "a1").then(() => (removed = true));
    writing = async () => undefined;
    saveWritten();
    await finish("A");
    await act(() => vi.advanceTimersByTimeAsync(2_000));
    versionsGone();
    await act(() => removing);
    expect(removed).toBe(true);
    await finish("C");
    await act(() => vi.advanceTimersByTimeAsync(2_000));
    expect(stored.has("a1")).toBe(false);
    expect(pendingWork.hasPending()).toBe(false);
  });
});

describe("an import from the editor's photo column", () => {
  let editor: ReturnType<typeof useEditor>;
  const Editor = () => {
    const shown = useEditor("a1", () => undefined);
    useLayoutEffect(() => void (editor = shown));
    return shown.book ? <PhotoTray editor={shown} /> : null;
  };
  const addFromComputer = () =>
    act(async () =>
      [...document.querySelectorAll("button")].find((button) => button.textContent === "Thêm ảnh từ máy")!.click(),
    );

  it("goes on into the album when the editor is left mid-import", async () => {
    await show(<Editor />);
    picked = files("A", "B", "C");
    await addFromComputer();
    await finish("B", "C");
    expect(names(editor.book)).toEqual(["B", "C"]);
    await show(null);
    await act(() => vi.advanceTimersByTimeAsync(600));
    expect(names(saved.at(-1))).toEqual(["B", "C"]);
    await finish("A");
    expect(names(saved.at(-1))).toEqual(["A", "B", "C"]);
  });

  it("undoes an edit made on return before more photos arrived, and keeps the photos", async () => {
    await show(<Editor />);
    picked = files("A", "B", "C");
    await addFromComputer();
    await finish("B");
    await show(null);
    await show(<Editor />);
    act(() => editor.commit((album) => ({ ...album, name: "Cưới Lan & Minh" })));
    await finish("A", "C");
    expect([editor.book?.name, names(editor.book)]).toEqual(["Cưới Lan & Minh", ["A", "B", "C"]]);
    act(() => editor.undo());
    expect([editor.book?.name, names(editor.book)]).toEqual(["Cưới", ["A", "B", "C"]]);
    act(() => editor.redo());
    expect([editor.book?.name, names(editor.book)]).toEqual(["Cưới Lan & Minh", ["A", "B", "C"]]);
  });
});
