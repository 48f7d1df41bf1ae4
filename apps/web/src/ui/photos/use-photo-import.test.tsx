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
import { memoryStorage } from "../../infrastructure/storage/memory-storage.testing";
import { useImportLeftovers, type ImportLeftoversView } from "./use-import-leftovers";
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
/** A photo as the store makes it: its id from the file's content. */
const ref = (name: string, content = name): PhotoRef => ({ id: `p_${content}`, width: 3, height: 2, takenAt: 1, name });
const names = (album: Album | null | undefined) => (album?.photos ?? []).map((photo) => photo.name);

let root: Root;
let pendingWork: PendingWork;
let saved: Album[];
let loads: number;
/** Each save waits for this before it is written, then fails while `saveFailure` is set. */
let writing: () => Promise<void>;
let saveFailure: Error | null;
/** Photo imports running, by file name, each ended by `finish`. */
let running: Map<string, () => void>;
let picked: File[];
let started: string[];
let stored: Map<string, Album>;
/** The page's local storage, which outlives a reload of the page. */
let storage: ReturnType<typeof memoryStorage>;
let services: Services;
/** The content of each file the test made, which the photo's id comes from; its name when not given. */
const contents = new WeakMap<File, string>();
/** Files whose content the store cannot decode. */
let damaged: Set<string>;
let ids = 0;
let concurrency: number;

/** A page's services over the album store and local storage, which outlive the page. */
function loadPage() {
  pendingWork = new PendingWork();
  const albums: AlbumRepository = {
    list: async () => [],
    get: async (id) => {
      loads += 1;
      return stored.get(id) ?? null;
    },
    save: async (album) => {
      await writing();
      if (saveFailure) throw saveFailure;
      saved.push(album);
      stored.set(album.id, album);
    },
    remove: async (id) => void stored.delete(id),
  };
  services = {
    albums,
    clock: { now: () => 5 },
    id: () => `id${++ids}`,
    pendingWork,
    importLeftovers: memoryImportLeftovers(storage),
    importPhoto: (file: File) => {
      started.push(file.name);
      return new Promise<PhotoRef>((resolve, reject) =>
        running.set(file.name, () =>
          damaged.has(file.name)
            ? reject(new DOMException("The source image cannot be decoded.", "EncodingError"))
            : resolve(ref(file.name, contents.get(file))),
        ),
      );
    },
    isUnsupportedPhoto: () => false,
    get importConcurrency() {
      return concurrency;
    },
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
}

beforeEach(() => {
  vi.useFakeTimers();
  saved = [];
  loads = 0;
  writing = async () => undefined;
  saveFailure = null;
  running = new Map();
  picked = [];
  started = [];
  damaged = new Set();
  concurrency = 4;
  stored = new Map([[STORED.id, STORED]]);
  storage = memoryStorage();
  loadPage();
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
const files = (...list: string[]) => list.map((name) => new File(["x"], name, { lastModified: 1 }));
const setVisibility = (state: DocumentVisibilityState) =>
  Object.defineProperty(document, "visibilityState", { configurable: true, value: state });
afterEach(() => setVisibility("visible"));

let screen: { album: UseAlbum; imports: UsePhotoImport; leftovers: ImportLeftoversView };
/** An album's screen importing into it as the photos page does, with its notes on the imports. */
function ImportScreen() {
  const album = useAlbum("a1");
  const imports = usePhotoImport(album.hold);
  const leftovers = useImportLeftovers(album.album?.id);
  useLayoutEffect(() => void (screen = { album, imports, leftovers }));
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

/** The page torn down (its import with it) and the album's screen shown by the next page load. */
async function nextPage() {
  await show(null);
  loadPage();
  await show(<ImportScreen />);
}

/** The note on files not imported, as its numbers and names read. */
const missing = () => {
  const note = screen.leftovers.missing;
  return note && { names: note.files.map((file) => file.name), picked: note.picked };
};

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
        expect(pendingWork.hasPending()).toBe(false);
        // The page goes with the import; the next one tells of the files it never started.
        await nextPage();
        const never = PICKED.filter((name) => !startedBefore.includes(name));
        expect(missing()).toEqual(never.length > 0 ? { names: never, picked: PICKED.length } : null);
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
      expect(missing()).toBeNull();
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
    const removing = OpenAlbum.remove(services, "me", "a1").then(() => (removed = true));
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

/** A file of `content`, modified at `modified`: two cameras' files of one name differ in both. */
function camFile(name: string, content: string, modified = 1): File {
  const file = new File([content], name, { lastModified: modified });
  contents.set(file, content);
  return file;
}

/** Picks `chosen` on the shown screen, as a new import. */
const pick = (chosen: File[]) => act(() => void screen.imports.importFiles(chosen));

/** A reload while `runningNow` still runs: they join during its save, the rest of the pick never starts. */
async function cutByReload() {
  await act(async () => {
    const leaving = shellWindow().reload();
    await vi.advanceTimersByTimeAsync(0);
    for (const name of [...running.keys()]) {
      end(name);
      await vi.advanceTimersByTimeAsync(0);
    }
    await leaving;
  });
  await nextPage();
}

const refusedNames = () => screen.leftovers.refused?.groups.map((group) => [group.error.code, [...group.names]]) ?? [];

describe("the note on files not imported", () => {
  beforeEach(() => void (concurrency = 1));

  it.each([
    {
      case: "two cuts of the same pick count each picked file once",
      run: async () => {
        const pickAll = () => pick(["A", "B", "C", "D", "E", "F"].map((name) => camFile(`${name}.jpg`, name)));
        await pickAll();
        await finish("A.jpg", "B.jpg");
        await cutByReload();
        expect(missing()).toEqual({ names: ["D.jpg", "E.jpg", "F.jpg"], picked: 6 });
        await pickAll();
        await finish("A.jpg", "B.jpg", "C.jpg", "D.jpg");
        await cutByReload();
      },
      album: ["A.jpg", "B.jpg", "C.jpg", "D.jpg", "E.jpg"],
      note: { names: ["F.jpg"], picked: 6 },
    },
    {
      case: "same-named files of different content are told apart",
      run: async () => {
        await pick([
          camFile("DSC_0001.jpg", "cam1", 10),
          camFile("DSC_0001.jpg", "cam2-longer", 20),
          camFile("X.jpg", "x"),
        ]);
        await cutByReload();
      },
      album: ["DSC_0001.jpg"],
      note: { names: ["DSC_0001.jpg", "X.jpg"], picked: 3 },
    },
    {
      case: "a file whose content the album holds under another name leaves the note once picked again",
      stored: [ref("A.jpg", "k")],
      run: async () => {
        await pick([camFile("C.jpg", "c"), camFile("B.jpg", "k")]);
        await cutByReload();
        expect(missing()).toEqual({ names: ["B.jpg"], picked: 2 });
        await pick([camFile("B.jpg", "k")]);
        await finish("B.jpg");
      },
      album: ["A.jpg", "C.jpg"],
      note: null,
    },
    {
      case: "a file refused after a cut and a new pick is told as refused, never as cut short",
      run: async () => {
        const all = () => [camFile("A.jpg", "a"), camFile("D.jpg", "d"), camFile("C.jpg", "c")];
        damaged.add("D.jpg");
        await pick(all());
        await cutByReload();
        expect(missing()).toEqual({ names: ["D.jpg", "C.jpg"], picked: 3 });
        await pick(all());
        await finish("A.jpg", "D.jpg", "C.jpg");
        expect([missing(), refusedNames()]).toEqual([null, [["QMR-202", ["D.jpg"]]]]);
        // The next page load still tells why D.jpg is not in the album.
        await act(() => vi.advanceTimersByTimeAsync(2_000));
        await nextPage();
      },
      album: ["A.jpg", "C.jpg"],
      note: null,
      refused: [["QMR-202", ["D.jpg"]]],
    },
    {
      case: "a deleted album takes its note with it, so an album restored under its id has none",
      run: async () => {
        await pick([camFile("A.jpg", "a"), camFile("B.jpg", "b")]);
        await cutByReload();
        expect(missing()).toEqual({ names: ["B.jpg"], picked: 2 });
        await show(null);
        await act(() => OpenAlbum.remove(services, "me", "a1"));
        stored.set("a1", { ...STORED, photos: [ref("A.jpg", "a")] });
        await nextPage();
      },
      album: ["A.jpg"],
      note: null,
    },
  ])("$case", async (row) => {
    if (row.stored) stored.set("a1", { ...STORED, photos: row.stored });
    await show(<ImportScreen />);
    await row.run();
    expect(names(screen.album.album)).toEqual(row.album);
    expect(missing()).toEqual(row.note);
    expect(refusedNames()).toEqual(row.refused ?? []);
  });

  it("tells the refusals of an import that ended while the album was not shown, the next time it is", async () => {
    damaged.add("B.jpg");
    await show(<ImportScreen />);
    await pick(files("A.jpg", "B.jpg", "C.jpg"));
    await show(<AlbumScreen />);
    await show(null);
    await finish("A.jpg", "B.jpg", "C.jpg");
    await act(() => vi.advanceTimersByTimeAsync(0));
    await show(<ImportScreen />);
    expect(names(screen.album.album)).toEqual(["A.jpg", "C.jpg"]);
    expect(refusedNames()).toEqual([["QMR-202", ["B.jpg"]]]);
    expect(screen.leftovers.refused?.total).toBe(3);
    // Still told after a reload, until closed.
    await act(() => vi.advanceTimersByTimeAsync(2_000));
    await nextPage();
    expect(refusedNames()).toEqual([["QMR-202", ["B.jpg"]]]);
    act(() => screen.leftovers.dismissRefused(screen.leftovers.refused!.groups[0]!));
    await nextPage();
    expect(refusedNames()).toEqual([]);
  });
});

describe("a departure that does not go ahead", () => {
  it.each([
    {
      case: "a reload whose save failed, answered by staying",
      leave: () => {
        saveFailure = new Error("disk full");
        return shellWindow().reload();
      },
    },
    {
      case: "a close whose save failed, answered by staying",
      leave: () => {
        saveFailure = new Error("disk full");
        return shellWindow().quit();
      },
    },
    {
      case: "an update restart the shell refused",
      leave: () => pendingWork.depart("restart", () => Promise.reject(new Error("spawn"))),
    },
    {
      case: "an album-places restart that did not happen",
      leave: () => pendingWork.depart("restart", async () => false),
    },
  ])("$case: the import goes on with the files it had not started", async ({ leave }) => {
    concurrency = 2;
    await show(<ImportScreen />);
    await pick(files("A", "B", "C", "D", "E"));
    await finish("B");
    await act(async () => {
      const leaving = leave().catch(() => "stayed");
      await vi.advanceTimersByTimeAsync(0);
      // The departure waits for the files running, A and C; nothing more starts meanwhile.
      expect(started).toEqual(["A", "B", "C"]);
      end("A");
      end("C");
      await vi.advanceTimersByTimeAsync(0);
      await leaving;
    });
    saveFailure = null;
    expect(started).toEqual(["A", "B", "C", "D", "E"]);
    await finish("D", "E");
    await act(() => vi.advanceTimersByTimeAsync(2_000));
    expect(names(stored.get("a1"))).toEqual(["A", "B", "C", "D", "E"]);
    expect(screen.imports.state.running).toBe(false);
    expect(missing()).toBeNull();
  });
});

describe("an album whose last save fails with no screen showing it", () => {
  it("is told on its screen, and the photos not saved count as not imported, so a new pick adds them", async () => {
    await show(<ImportScreen />);
    await pick(files("A", "B", "C"));
    await finish("A");
    await act(() => vi.advanceTimersByTimeAsync(2_000));
    expect(names(stored.get("a1"))).toEqual(["A"]);
    await show(null);
    saveFailure = new Error("QuotaExceededError");
    await finish("B", "C");
    await act(() => vi.advanceTimersByTimeAsync(2_000));
    expect(names(stored.get("a1"))).toEqual(["A"]);
    expect(services.importLeftovers.read("me", "a1").unsaved?.code).toBe("QMR-301");
    saveFailure = null;
    await show(<ImportScreen />);
    expect(names(screen.album.album)).toEqual(["A"]);
    expect(screen.leftovers.unsaved?.code).toBe("QMR-301");
    expect(missing()).toEqual({ names: ["B", "C"], picked: 3 });
    await pick(files("A", "B", "C"));
    await finish("A", "B", "C");
    expect([names(screen.album.album), missing()]).toEqual([["A", "B", "C"], null]);
  });
});
