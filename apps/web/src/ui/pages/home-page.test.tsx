// @vitest-environment jsdom
import type * as Application from "@quilmora/application";
import {
  AppError,
  NO_LEFTOVERS,
  PendingWork,
  addPhotos,
  albumUnsaved,
  backupAlbum,
  restoreAlbumBackup,
  runAutoBackups,
  summarizeAlbum,
  SettingsService,
  type AlbumListEntry,
  type AlbumRepository,
  type AlbumSummary,
  type RestoreDeps,
} from "@quilmora/application";
import type { Album, AutoBackupPrefs } from "@quilmora/domain";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { MemoryRouter } from "react-router";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Services } from "../../app/services";
import { ServicesCtx, SessionCtx, type SessionState } from "../app-context";
import HomePage from "./home-page";
import { OpenAlbum } from "../open-album";
import { photo, smallAlbum } from "../../../../../packages/domain/src/testing/album-fixture";
import { quietNotices, recordingMetrics } from "../notices/fakes.testing";
import { memoryImportLeftovers } from "../../infrastructure/albums/import-leftovers.testing";

vi.mock("@quilmora/application", async (original) => ({
  ...(await original<typeof Application>()),
  backupAlbum: vi.fn(),
  restoreAlbumBackup: vi.fn(),
  runAutoBackups: vi.fn(),
}));
// The cover drawing needs a canvas; the card's cover is not what these tests are about.
vi.mock("../views/spread-canvas", () => ({ SpreadCanvas: () => null }));

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const summary: AlbumSummary = {
  id: "a1",
  name: "Đám cưới Hà & Nam",
  updatedAt: 1,
  spreadCount: 1,
  photoCount: 12,
  pageWidthMm: 300,
  pageHeightMm: 300,
};

let root: Root;
let list: AlbumListEntry[];
/** Stored records by id; none for the albums deleted meanwhile. */
let records: Record<string, unknown>;
let removed: string[];
let saved: { name: string; text: string; mime: string }[];
let listed: number;
let prefs: AutoBackupPrefs | null;
let safeModeOn: boolean;
/** Why the partner albums could not be read. */
let partnerReason: string;
let repo: AlbumRepository;
let saving: Promise<void>;
let leftovers: ReturnType<typeof memoryImportLeftovers>;
/** Removals held until a test lets each through; null lets them through at once. */
let removals: { pass: () => void; fail: (error: Error) => void }[] | null;

async function mount() {
  const albums: AlbumRepository = {
    list: async () => {
      listed++;
      return list;
    },
    get: async (id) => records[id] ?? null,
    // A save is listed as the store would list it, once `saving` lets it through.
    save: async (album) => {
      await saving;
      list = list.map((entry) => (entry.id === album.id ? summarizeAlbum(album) : entry));
    },
    remove: async (id) => {
      if (removals) await new Promise<void>((pass, fail) => removals!.push({ pass, fail }));
      removed.push(id);
    },
  };
  repo = albums;
  leftovers = memoryImportLeftovers();
  const services = {
    albums,
    importLeftovers: leftovers,
    clock: { now: () => 10 },
    id: () => "new",
    recentAlbum: { get: () => null },
    settings: new SettingsService({ load: () => null, save: () => undefined }),
    dataSafety: { backup: {} },
    autoBackup: {
      target: { supported: () => true, status: async () => ({ name: "Ổ ngoài", permission: "granted" }) },
      prefs: { load: () => prefs, save: () => undefined },
    },
    appInfo: { webVersion: "dev", shell: null },
    appUpdate: { supported: false },
    safeMode: { on: safeModeOn },
    notices: quietNotices(),
    metrics: recordingMetrics(),
    varsheen: { status: async () => null, albums: async () => ({ ok: false, reason: partnerReason }) },
    exportDeps: {
      saver: {
        save: async (name: string, data: Blob, mime: string) =>
          void saved.push({ name, text: await data.text(), mime }),
      },
    },
  } as unknown as Services;
  const session = { user: { id: "me", email: "me@x.test" }, lang: "vi" } as unknown as SessionState;
  const host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  await act(async () =>
    root.render(
      <MemoryRouter initialEntries={["/album"]}>
        <ServicesCtx.Provider value={services}>
          <SessionCtx.Provider value={session}>
            <HomePage />
          </SessionCtx.Provider>
        </ServicesCtx.Provider>
      </MemoryRouter>,
    ),
  );
}

const text = () => document.body.textContent ?? "";
const button = (label: string) =>
  [...document.querySelectorAll("button")].find((candidate) => candidate.textContent === label);

/** Chooses a file in the hidden field, recording what the field's value was set to. */
async function chooseBackup(file: File) {
  const field = document.querySelector<HTMLInputElement>('input[type="file"]')!;
  const values: string[] = [];
  Object.defineProperty(field, "value", { get: () => "", set: (value: string) => void values.push(value) });
  Object.defineProperty(field, "files", { get: () => [file] });
  await act(async () => void field.dispatchEvent(new Event("change", { bubbles: true })));
  return values;
}

beforeEach(() => {
  list = [summary];
  saving = Promise.resolve();
  removals = null;
  records = {};
  removed = [];
  saved = [];
  listed = 0;
  prefs = null;
  safeModeOn = false;
  partnerReason = "disabled";
  vi.mocked(backupAlbum).mockReset();
  vi.mocked(restoreAlbumBackup).mockReset();
  vi.mocked(runAutoBackups).mockReset();
  vi.mocked(runAutoBackups).mockImplementation(async (_albums, _load, _deps, _target, current) => ({
    done: [],
    failed: [],
    prefs: current,
  }));
});

afterEach(() => {
  act(() => root.unmount());
  document.body.innerHTML = "";
  vi.restoreAllMocks();
});

describe("album files on the home page", () => {
  it("opens a backup of an album still here as a new album, says so, and reloads the list", async () => {
    vi.mocked(restoreAlbumBackup).mockImplementation(async (_file, deps: RestoreDeps) => ({
      album: { name: deps.renamedName!("Đám cưới Hà & Nam") } as Album,
      photosAdded: 0,
      renamed: true,
      assetsAdded: 0,
    }));
    await mount();
    expect(listed).toBe(1);
    const values = await chooseBackup(new File(["x"], "Dam-cuoi-Ha-Nam_2026-06-03.quilmora"));
    expect(values).toEqual([""]);
    expect(vi.mocked(restoreAlbumBackup).mock.calls[0]![1]).toMatchObject({ ownerId: "me" });
    expect(text()).toContain(
      'Đã mở "Đám cưới Hà & Nam (khôi phục)" thành album mới (album này đã có trên máy, không bị ghi đè).',
    );
    expect(listed).toBe(2);
  });

  it("shows a damaged backup as QMR-105 with the file's name and keeps the list", async () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    vi.mocked(restoreAlbumBackup).mockRejectedValue(new Error("crc"));
    await mount();
    await chooseBackup(new File(["x"], "hong.quilmora"));
    expect(text()).toContain("QMR-105");
    expect(text()).toContain("hong.quilmora");
    expect(listed).toBe(1);
    expect(button("Mở file sao lưu")?.disabled).toBe(false);
  });

  it("fails to back up an album deleted meanwhile with QMR-101, and saves nothing", async () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    await mount();
    await act(async () => (document.querySelector('[aria-label^="Thêm thao tác"]') as HTMLButtonElement).click());
    await act(async () => button("Sao lưu ra file")!.click());
    expect(backupAlbum).not.toHaveBeenCalled();
    expect(text()).toContain("QMR-101");
    expect(text()).not.toContain("Đã lưu");
  });
});

const damaged = { id: "d1", name: "", updatedAt: 0, damage: new AppError("QMR-102", "spec – expected object") };

describe("a damaged album on the home page", () => {
  it("shows with its error code, saves its record as it is, deletes, and is never backed up", async () => {
    prefs = { enabled: true, mode: "daily", keep: 5, last: {} };
    list = [summary, damaged];
    records = { d1: { id: "d1", ownerId: "me", spreads: [] } };
    await mount();
    const card = document.querySelector<HTMLElement>("[data-damaged]")!;
    expect(card.textContent).toContain("Album không đọc được");
    expect(card.textContent).toContain("QMR-102");
    expect(card.textContent).toContain("Dữ liệu album bị hỏng, không đọc được");
    expect(vi.mocked(runAutoBackups).mock.calls[0]![0].map((entry) => entry.id)).toEqual(["a1"]);

    await act(async () => card.querySelector<HTMLButtonElement>('[aria-label="Lưu nguyên trạng ra file"]')!.click());
    expect(saved).toEqual([
      { name: "album_d1.json", text: JSON.stringify(records.d1, null, 2), mime: "application/json" },
    ]);
    expect(text()).toContain('Đã lưu "album_d1.json"');

    await act(async () => card.querySelector<HTMLButtonElement>('[aria-label="Xoá album"]')!.click());
    expect(document.querySelector("[role=dialog]")!.textContent).toContain('Xoá album "Album không đọc được"?');
    await act(async () => document.querySelector<HTMLButtonElement>("[role=dialog] .btn-danger")!.click());
    expect(removed).toEqual(["d1"]);
  });
});

describe("automatic backup on opening the list", () => {
  it.each([
    ["enabled with a granted folder", true, false, 1],
    ["off", false, false, 0],
    ["enabled, in safe mode", true, true, 0],
  ])("runs once for the reason open when %s", async (_, enabled, safe, runs) => {
    prefs = { enabled, mode: "daily", keep: 5, last: {} };
    safeModeOn = safe;
    await mount();
    // A reload of the list must not start a second run.
    const restored = { album: { name: "x" } as Album, photosAdded: 0, renamed: false, assetsAdded: 0 };
    vi.mocked(restoreAlbumBackup).mockResolvedValue(restored);
    await chooseBackup(new File(["x"], "b.quilmora"));
    expect(vi.mocked(runAutoBackups).mock.calls.map((call) => call[6])).toEqual(runs ? ["open"] : []);
  });
});

describe("the partner service on the home page", () => {
  const buttonsOf = (selector: string) =>
    [...document.querySelectorAll(`${selector} button`)].map((b) => [b.textContent, b.className]);

  it("offers getting the client's picks beside opening a backup in the start panel, once an account could link", async () => {
    list = [];
    await mount();
    expect(buttonsOf(".home-start-more")).toEqual([["Mở file sao lưu", "btn"]]);
    act(() => root.unmount());
    partnerReason = "not_connected";
    await mount();
    expect(buttonsOf(".home-start-more").map(([label]) => label)).toEqual([
      "Mở file sao lưu",
      "Lấy ảnh khách chọn từ Varsheen",
    ]);
    expect(buttonsOf(".home-start-more")[1]![1]).not.toContain("btn-primary");
  });
});

describe("an album whose last save failed with no screen showing it", () => {
  it("says so on its card until the note on the album's screen is closed", async () => {
    await mount();
    const unsaved = () => document.querySelector(".album-card-unsaved")?.textContent ?? null;
    expect(unsaved()).toBeNull();
    act(() => leftovers.write("me", "a1", albumUnsaved(NO_LEFTOVERS, { code: "QMR-301", detail: "lưu album a1" })));
    expect(unsaved()).toBe("Thay đổi cuối chưa lưu được: mở album để xem");
    act(() => leftovers.write("me", "a1", NO_LEFTOVERS));
    expect(unsaved()).toBeNull();
  });
});

describe("an album an import still runs into", () => {
  it("shows the import on its card, and a count that follows the photos arriving", async () => {
    await mount();
    const facts = () => document.querySelector(".album-card-facts")?.textContent;
    const importing = () => document.querySelector(".album-card-import")?.textContent ?? null;
    expect([facts(), importing()]).toEqual(["30 × 30 cm · 2 trang · 12 ảnh · vừa xong", null]);
    const photos = Array.from({ length: 12 }, (_, i) => photo(`p${i}`));
    let open!: OpenAlbum;
    act(() => {
      open = OpenAlbum.open({ ...smallAlbum(), id: "a1", ownerId: "me", photos }, "me", {
        albums: repo,
        clock: { now: () => 10 },
        pendingWork: new PendingWork(),
        importLeftovers: leftovers,
      });
    });
    const run = {};
    act(() => open.showImport(run, { done: 3, total: 10 }));
    act(() => open.arrive((album) => addPhotos(album, [photo("new")])));
    expect([facts(), importing()]).toEqual(["30 × 30 cm · 2 trang · 13 ảnh · vừa xong", "Đang nhập ảnh 3 trên 10…"]);
    act(() => open.showImport(run, null));
    expect(importing()).toBeNull();
    await act(async () => open.release());
  });

  it("keeps the count the album reached once the import ended, through its last save and the list read again", async () => {
    await mount();
    const facts = () => document.querySelector(".album-card-facts")?.textContent;
    let open!: OpenAlbum;
    act(() => {
      open = OpenAlbum.open({ ...smallAlbum(), id: "a1", ownerId: "me", photos: [photo("p0")] }, "me", {
        albums: repo,
        clock: { now: () => 10 },
        pendingWork: new PendingWork(),
        importLeftovers: leftovers,
      });
    });
    const run = {};
    act(() => open.showImport(run, { done: 0, total: 2 }));
    act(() => open.arrive((album) => addPhotos(album, [photo("p1"), photo("p2")])));
    let letSave = () => {};
    saving = new Promise((resolve) => (letSave = resolve));
    const readBefore = listed;
    act(() => {
      open.showImport(run, null);
      open.release();
    });
    expect(facts(), "while its last save runs").toContain("· 3 ảnh ·");
    await act(async () => {
      letSave();
      await new Promise((resolve) => setTimeout(resolve, 0));
    });
    expect(listed, "the list is read again once the album is stored").toBe(readBefore + 1);
    expect(facts()).toContain("· 3 ảnh ·");
  });
});

describe("deleting an album", () => {
  const settle = () => new Promise((resolve) => setTimeout(resolve, 0));
  const confirmButton = () => document.querySelector<HTMLButtonElement>("[role=dialog] .btn-danger");
  const cardDelete = () => document.querySelector<HTMLButtonElement>('.home-grid [aria-label="Xoá album"]')!;
  /** Lets the held removals through one at a time, each drawn before the next, so each toast shows. */
  const letRemovalsThrough = async () => {
    while (removals!.length > 0) {
      await act(async () => {
        removals!.shift()!.pass();
        await settle();
      });
    }
  };
  /** Counts the toasts that come up until the returned function is called. */
  const countToasts = () => {
    let toasts = 0;
    const count = (changes: MutationRecord[]) => {
      for (const change of changes) {
        for (const node of change.addedNodes) if (node instanceof HTMLElement && node.matches(".toast")) toasts++;
      }
    };
    const observer = new MutationObserver(count);
    observer.observe(document.body, { childList: true, subtree: true });
    return () => {
      count(observer.takeRecords());
      observer.disconnect();
      return toasts;
    };
  };

  /** Shows one album whose removal waits, and returns the album's id and what lets the removal go on. */
  const waits = {
    "an album whose last save still runs": async () => {
      await mount();
      let open!: OpenAlbum;
      act(() => {
        open = OpenAlbum.open({ ...smallAlbum(), id: "a1", ownerId: "me" }, "me", {
          albums: repo,
          clock: { now: () => 10 },
          pendingWork: new PendingWork(),
          importLeftovers: leftovers,
        });
      });
      act(() => open.arrive((album) => addPhotos(album, [photo("p1")])));
      let letSave = () => {};
      saving = new Promise((resolve) => (letSave = resolve));
      act(() => open.release());
      removals = [];
      const go = async () => {
        await act(async () => {
          letSave();
          await settle();
        });
        await letRemovalsThrough();
      };
      return { id: "a1", go };
    },
    "a damaged album whose removal is slow": async () => {
      list = [damaged];
      await mount();
      removals = [];
      return { id: "d1", go: letRemovalsThrough };
    },
  };
  const againBy = {
    "two clicks on delete": () => act(() => confirmButton()!.click()),
    "Escape, then the card's delete confirmed again": () => {
      act(() => void window.dispatchEvent(new KeyboardEvent("keydown", { key: "Escape" })));
      act(() => cardDelete().click());
      act(() => confirmButton()?.click());
    },
  };

  it.each([
    ["two clicks on delete", "an album whose last save still runs"],
    ["Escape, then the card's delete confirmed again", "an album whose last save still runs"],
    ["two clicks on delete", "a damaged album whose removal is slow"],
  ] as const)("%s, for %s, give one removal and one toast, the button working meanwhile", async (again, album) => {
    const { id, go } = await waits[album]();
    const toastsShown = countToasts();
    act(() => cardDelete().click());
    act(() => confirmButton()!.click());
    await act(settle);
    againBy[again]();
    await act(settle);
    const waiting = {
      button: confirmButton()?.textContent,
      disabled: confirmButton()?.disabled,
      busy: confirmButton()?.getAttribute("aria-busy"),
      removed: [...removed],
    };
    await go();
    const toast = document.querySelector(".toast")?.textContent;
    expect({ waiting, removed, dialog: confirmButton(), toasts: toastsShown(), toast }).toEqual({
      waiting: { button: "Đang xoá…", disabled: true, busy: "true", removed: [] },
      removed: [id],
      dialog: null,
      toasts: 1,
      toast: "Đã xoá album",
    });
  });

  it("leaves the dialog usable after a failed removal, its failure to the page-wide errors, and removes on the next confirm", async () => {
    const unhandled: unknown[] = [];
    const onUnhandled = (reason: unknown) => void unhandled.push(reason);
    process.on("unhandledRejection", onUnhandled);
    try {
      const { id, go } = await waits["a damaged album whose removal is slow"]();
      act(() => cardDelete().click());
      act(() => confirmButton()!.click());
      await act(settle);
      const refused = new Error("disk full");
      await act(async () => {
        removals!.shift()!.fail(refused);
        await settle();
      });
      const cancel = () => document.querySelector<HTMLButtonElement>("[role=dialog] .btn:not(.btn-danger)")!;
      expect([confirmButton()?.textContent, confirmButton()?.disabled, cancel().disabled, unhandled]).toEqual([
        "Xoá album",
        false,
        false,
        [refused],
      ]);
      act(() => confirmButton()!.click());
      await act(settle);
      await go();
      expect([removed, confirmButton(), text()]).toEqual([[id], null, expect.stringContaining("Đã xoá album")]);
    } finally {
      process.off("unhandledRejection", onUnhandled);
    }
  });
});
