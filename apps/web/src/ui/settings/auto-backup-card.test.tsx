// @vitest-environment jsdom
import type * as Application from "@quilmora/application";
import { runAutoBackups, type AlbumSummary, type BackupFolderStatus } from "@quilmora/application";
import type { AutoBackupPrefs } from "@quilmora/domain";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Services } from "../../app/services";
import { ServicesCtx, SessionCtx, type SessionState } from "../app-context";
import { AutoBackupCard } from "./auto-backup-card";

vi.mock("@quilmora/application", async (original) => ({
  ...(await original<typeof Application>()),
  runAutoBackups: vi.fn(),
}));

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const NOW = new Date(2026, 5, 3, 9, 5).getTime();
const summary = (id: string, name: string) => ({ id, name, updatedAt: 1 }) as AlbumSummary;
const LIST = [summary("a1", "Cưới Hà"), summary("a2", "Kỷ yếu"), summary("a3", "Thôi nôi")];

let root: Root;
let stored: unknown;
let folder: BackupFolderStatus | null;
let target: {
  supported: () => boolean;
  status: () => Promise<BackupFolderStatus | null>;
  pick: ReturnType<typeof vi.fn>;
  allow: ReturnType<typeof vi.fn>;
  forget: ReturnType<typeof vi.fn>;
};
const run = vi.mocked(runAutoBackups);

async function mount() {
  const services = {
    autoBackup: {
      target,
      prefs: { load: () => stored, save: (prefs: AutoBackupPrefs) => void (stored = structuredClone(prefs)) },
    },
    albums: { list: async () => LIST },
    dataSafety: { backup: {} },
    clock: { now: () => NOW },
  } as unknown as Services;
  const session = { user: { id: "me" } } as unknown as SessionState;
  const host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  await act(async () =>
    root.render(
      <ServicesCtx.Provider value={services}>
        <SessionCtx.Provider value={session}>
          <AutoBackupCard />
        </SessionCtx.Provider>
      </ServicesCtx.Provider>,
    ),
  );
}

const text = () => document.body.textContent ?? "";
const click = (label: string) =>
  act(async () => [...document.querySelectorAll("button")].find((button) => button.textContent === label)!.click());
const on = (prefs: Partial<AutoBackupPrefs> = {}): AutoBackupPrefs => ({
  enabled: true,
  mode: "daily",
  keep: 5,
  last: { a1: NOW - 3_600_000 },
  ...prefs,
});

beforeEach(() => {
  stored = null;
  folder = null;
  target = {
    supported: () => true,
    status: async () => folder,
    pick: vi.fn(async () => null),
    allow: vi.fn(async () => false),
    forget: vi.fn(async () => void (folder = null)),
  };
  run.mockReset();
  run.mockImplementation(async (albums, _load, _deps, _target, prefs) => ({
    done: albums.map((album) => album.name),
    failed: [],
    prefs: { ...prefs, last: Object.fromEntries(albums.map((album) => [album.id, NOW])) },
  }));
});

afterEach(() => {
  act(() => root.unmount());
  document.body.innerHTML = "";
});

describe("the automatic backup card", () => {
  it("only explains where folders cannot be written", async () => {
    target.supported = () => false;
    await mount();
    expect(text()).toContain("cần Chrome hoặc Edge");
    expect(document.querySelectorAll("button")).toHaveLength(0);
  });

  it("reads a damaged stored record as the defaults", async () => {
    stored = { enabled: true, mode: "daily", keep: 0, last: {} };
    folder = { name: "Sao lưu", permission: "granted" };
    await mount();
    expect(text()).toContain("giữ 5 bản gần nhất");
    expect(text()).toContain("Chọn thư mục sao lưu");
  });

  it("changes nothing when the folder picker is cancelled", async () => {
    await mount();
    await click("Chọn thư mục sao lưu");
    expect(target.pick).toHaveBeenCalledTimes(1);
    expect(stored).toBeNull();
    expect(run).not.toHaveBeenCalled();
  });

  it("backs up every album at once after a folder is chosen, even one backed up an hour ago", async () => {
    stored = on({ enabled: false });
    target.pick.mockImplementation(async () => {
      folder = { name: "Ổ ngoài", permission: "granted" };
      return "Ổ ngoài";
    });
    await mount();
    await click("Chọn thư mục sao lưu");
    expect(run).toHaveBeenCalledTimes(1);
    const [albums, , , , prefs, , reason] = run.mock.calls[0]!;
    expect(albums).toEqual(LIST);
    expect(prefs).toEqual({ enabled: true, mode: "daily", keep: 5, last: {} });
    expect(reason).toBe("open");
    // The new backup times are what is stored, and the card now runs in the chosen folder.
    expect(stored).toMatchObject({ enabled: true, last: { a1: NOW, a2: NOW, a3: NOW } });
    expect(text()).toContain('Đang sao lưu vào thư mục "Ổ ngoài".');
    expect(text()).toContain("09:05: đã sao lưu 3 album.");
  });

  it("asks for permission again and backs up when it is granted", async () => {
    stored = on();
    folder = { name: "Ổ ngoài", permission: "prompt" };
    target.allow.mockImplementation(async () => {
      folder = { name: "Ổ ngoài", permission: "granted" };
      return true;
    });
    await mount();
    expect(text()).toContain('cho phép lại để ghi vào thư mục "Ổ ngoài"');
    await click("Cho phép và sao lưu");
    expect(run.mock.calls.map((call) => call[6])).toEqual(["open"]);
    expect(text()).toContain("Sao lưu ngay");
  });

  it("backs up now for the reason export, and shows nothing when nothing was due", async () => {
    stored = on();
    folder = { name: "Ổ ngoài", permission: "granted" };
    run.mockImplementation(async (_albums, _load, _deps, _target, prefs) => ({ done: [], failed: [], prefs }));
    await mount();
    await click("Sao lưu ngay");
    expect(run.mock.calls.map((call) => call[6])).toEqual(["export"]);
    expect(document.querySelector('[role="status"]')).toBeNull();
  });

  it("names the albums that failed beside those backed up", async () => {
    stored = on();
    folder = { name: "Ổ ngoài", permission: "granted" };
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    run.mockImplementation(async (_albums, _load, _deps, _target, prefs) => ({
      done: ["Cưới Hà"],
      failed: [
        { name: "Kỷ yếu", error: new Error("full") },
        { name: "Thôi nôi", error: new Error("full") },
      ],
      prefs,
    }));
    await mount();
    await click("Sao lưu ngay");
    expect(document.querySelector('[role="status"]')?.textContent).toBe(
      "09:05: đã sao lưu 1 album. Chưa sao lưu được: Kỷ yếu, Thôi nôi.",
    );
    expect(console.error).toHaveBeenCalledWith("[QMR-404] tự sao lưu", "Kỷ yếu", expect.any(Error));
  });

  it("stores a changed mode or count at once, and turning off forgets the folder", async () => {
    stored = on();
    folder = { name: "Ổ ngoài", permission: "granted" };
    await mount();
    const [mode, keep] = [...document.querySelectorAll("select")];
    await act(async () => {
      mode!.value = "after-export";
      mode!.dispatchEvent(new Event("change", { bubbles: true }));
    });
    await act(async () => {
      keep!.value = "30";
      keep!.dispatchEvent(new Event("change", { bubbles: true }));
    });
    expect(stored).toMatchObject({ mode: "after-export", keep: 30 });
    await click("Tắt");
    expect(target.forget).toHaveBeenCalledTimes(1);
    expect(stored).toMatchObject({ enabled: false, mode: "after-export", keep: 30 });
    expect(text()).toContain("Chọn thư mục sao lưu");
  });
});
