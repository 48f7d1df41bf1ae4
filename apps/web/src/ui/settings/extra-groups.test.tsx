// @vitest-environment jsdom
import { SettingsService, type SettingsStore } from "@quilmora/application";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { MemoryRouter, useLocation } from "react-router";
import { afterEach, describe, expect, it } from "vitest";
import type { Services } from "../../app/services";
import { DesktopLibraryFolder } from "../../infrastructure/desktop/desktop-library-folder";
import { HttpMetricsTracker } from "../../infrastructure/reporting/metrics-http";
import type { NativeFolders } from "../../infrastructure/desktop/folder-client";
import { LocalPrintPresetStore } from "../../infrastructure/settings/print-presets-local";
import { ServicesCtx, SessionCtx, type SessionState } from "../app-context";
import SettingsDialog from "./settings-dialog";
import { SettingsDialogProvider, useSettingsDialog, type SettingsDialogApi } from "./settings-dialog-state";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root;
let dialog: SettingsDialogApi;
let settings: SettingsService;
let path = "";

const keep = (api: SettingsDialogApi, pathname: string) => {
  dialog = api;
  path = pathname;
};

function Host() {
  const api = useSettingsDialog();
  keep(api, useLocation().pathname);
  return api.open ? <SettingsDialog /> : null;
}

/** Only what the folder control asks of the shell: a dialog answer and each folder's state. */
function shellFolders(answer: () => Promise<{ id: string; name: string } | null>, existing: Record<string, string>) {
  return {
    pick: answer,
    status: async (id: string) => ({ exists: id in existing, name: existing[id] ?? "" }),
  } as unknown as NativeFolders;
}

interface MountOptions {
  readonly shell?: { version: string; platform: "linux" | "macos" | "windows"; arch: string } | null;
  readonly folders?: NativeFolders;
  readonly session?: Partial<SessionState>;
  readonly metrics?: (settings: SettingsService) => HttpMetricsTracker;
}

function mount({ shell = null, folders, session, metrics }: MountOptions = {}) {
  const store: SettingsStore = { load: () => null, save: () => undefined };
  settings = new SettingsService(store, shell ? "desktop" : "web");
  const services = {
    metrics: metrics?.(settings),
    settings,
    isDesktop: shell !== null,
    folderOutputSupported: true,
    appInfo: { webVersion: "1.3.0", shell },
    libraryFolder: folders ? new DesktopLibraryFolder(folders) : null,
    storage: { estimate: async () => null, persisted: async () => null, requestPersist: async () => null },
    printPresets: new LocalPrintPresetStore(),
    autoBackup: { target: { supported: () => false }, prefs: { load: () => null, save: () => undefined } },
  } as unknown as Services;
  const state = {
    user: { id: "u", email: "lan@studio.test" },
    logout: async () => undefined,
    ...session,
  } as unknown as SessionState;
  const host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  act(() =>
    root.render(
      <MemoryRouter initialEntries={["/"]}>
        <ServicesCtx.Provider value={services}>
          <SessionCtx.Provider value={state}>
            <SettingsDialogProvider>
              <Host />
            </SettingsDialogProvider>
          </SessionCtx.Provider>
        </ServicesCtx.Provider>
      </MemoryRouter>,
    ),
  );
}

const $ = <T extends Element = HTMLElement>(selector: string) => document.querySelector<T>(selector);
const row = (settingKey: string) => $(`[data-key="${settingKey}"]`);
const button = (text: string) =>
  [...document.querySelectorAll("button")].find((candidate) => candidate.textContent === text) ?? null;
const click = async (element: Element | null) => {
  await act(async () => (element as HTMLElement).click());
};
const LINUX = { version: "1.3.0", platform: "linux", arch: "x86_64" } as const;

afterEach(() => {
  act(() => root.unmount());
  document.body.innerHTML = "";
  localStorage.clear();
});

describe("the print preset picked in advance, over the presets stored on this machine", () => {
  const select = () => row("color.printPreset")!.querySelector("select")!;
  const options = () => [...select().options].map((option) => option.textContent);

  it("selects the line for a stored preset that is gone, and drops it once none is chosen", async () => {
    mount();
    act(() => settings.set("color.printPreset", "lab-removed"));
    await act(async () => dialog.openSettings("mau-va-in"));
    expect(select().selectedOptions[0]?.textContent).toBe("Quy cách này không còn nữa");
    // Without saved presets only the built-in group follows.
    expect([...select().querySelectorAll("optgroup")].map((group) => group.label)).toEqual(["Có sẵn"]);
    expect(options().slice(0, 3)).toEqual([
      "Không chọn sẵn",
      "Quy cách này không còn nữa",
      "Chuẩn phổ biến: PDF 300 DPI, xén 3 mm",
    ]);

    const setter = Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, "value")!.set!;
    act(() => {
      setter.call(select(), "");
      select().dispatchEvent(new Event("change", { bubbles: true }));
    });
    expect(settings.get()["color.printPreset"]).toBe("");
    expect(options()).not.toContain("Quy cách này không còn nữa");
  });

  it("keeps only the empty choice and the gone line when the stored list cannot be read", async () => {
    localStorage.setItem("quilmora.printPresets", "{not json");
    mount();
    act(() => settings.set("color.printPreset", "lab-7"));
    await act(async () => dialog.openSettings("mau-va-in"));
    expect(options()[0]).toBe("Không chọn sẵn");
    expect(options()[1]).toBe("Quy cách này không còn nữa");
  });
});

describe("the library folder", () => {
  it("is no row in a browser, and names the app's data folder inside the shell while none is chosen", async () => {
    mount();
    await act(async () => dialog.openSettings("luu-tru"));
    expect(row("storage.libraryFolder")).toBeNull();
    act(() => root.unmount());

    mount({ shell: LINUX, folders: shellFolders(async () => null, {}) });
    await act(async () => dialog.openSettings("luu-tru"));
    expect(row("storage.libraryFolder")!.textContent).toContain("Thư mục dữ liệu của app");
  });

  it.each([
    {
      case: "cancelling the dialog changes nothing and shows no error",
      answer: async () => null,
      stored: "",
      shown: "Thư mục dữ liệu của app",
      note: null,
    },
    {
      case: "a chosen folder shows its name and is stored by id",
      answer: async () => ({ id: "f2", name: "Kho ảnh gốc" }),
      stored: "f2",
      shown: "Kho ảnh gốc",
      note: null,
    },
    {
      case: "a failing dialog leaves the setting and shows the folder error",
      answer: async () => {
        throw new Error("the shell did not answer");
      },
      stored: "",
      shown: "Thư mục dữ liệu của app",
      note: "QMR-216",
    },
  ])("$case", async ({ answer, stored, shown, note }) => {
    mount({ shell: LINUX, folders: shellFolders(answer, { f2: "Kho ảnh gốc" }) });
    await act(async () => dialog.openSettings("luu-tru"));
    await click(button("Chọn thư mục…"));
    const folderRow = row("storage.libraryFolder")!;
    expect(settings.get()["storage.libraryFolder"]).toBe(stored);
    expect(folderRow.querySelector(".set-folder-name")?.textContent).toBe(shown);
    if (note) expect(folderRow.textContent).toContain(note);
    else expect(folderRow.querySelector('[role="alert"], .note')).toBeNull();
  });

  it("says a stored folder that is no longer on disk is gone, and keeps its id", async () => {
    mount({ shell: LINUX, folders: shellFolders(async () => null, {}) });
    act(() => settings.set("storage.libraryFolder", "f-lost"));
    await act(async () => dialog.openSettings("luu-tru"));
    expect(row("storage.libraryFolder")!.textContent).toContain("Thư mục đã mất, hãy chọn lại");
    expect(settings.get()["storage.libraryFolder"]).toBe("f-lost");
  });
});

describe("the groups without keys", () => {
  it("signs out from Account onto the sign-in page with the dialog closed", async () => {
    let signedOut = false;
    mount({ session: { logout: async () => void (signedOut = true) } });
    await act(async () => dialog.openSettings("tai-khoan"));
    expect($(".set-group")!.textContent).toContain("lan@studio.test");
    await click(button("Đăng xuất"));
    expect([signedOut, dialog.open, path]).toEqual([true, false, "/dang-nhap"]);
  });

  it.each([
    { shell: LINUX, about: "1.3.0 (Linux, x86_64)", keys: ["Ctrl", ","] },
    {
      shell: { version: "1.3.0", platform: "windows", arch: "x64" } as const,
      about: "1.3.0 (Windows, x64)",
      keys: ["Ctrl", ","],
    },
    {
      shell: { version: "1.3.0", platform: "macos", arch: "arm64" } as const,
      about: "1.3.0 (macOS, arm64)",
      keys: ["⌘", ","],
    },
  ])("reads the desktop version and the settings shortcut for $shell.platform", async ({ shell, about, keys }) => {
    mount({ shell, folders: shellFolders(async () => null, {}) });
    await act(async () => dialog.openSettings("gioi-thieu"));
    expect($(".set-facts")!.textContent).toContain(about);
    await act(async () => dialog.openSettings("phim-tat"));
    const settingsLine = [...document.querySelectorAll(".set-keys li")].find((line) =>
      line.textContent?.startsWith("Mở Cài đặt"),
    );
    expect([...settingsLine!.querySelectorAll("kbd")].map((cap) => cap.textContent)).toEqual(keys);
  });
});

describe("the privacy row", () => {
  it("switches counting off through the tracker, which drops what it had queued", async () => {
    const sent: unknown[] = [];
    let tracker: HttpMetricsTracker | null = null;
    mount({
      metrics: (service) => {
        tracker = new HttpMetricsTracker(
          { get: () => service.get()["privacy.metrics"], set: (on) => service.set("privacy.metrics", on) },
          {
            fetch: async (_url, init) => {
              sent.push(init?.body);
              return new Response(null, { status: 204 });
            },
          },
        );
        return tracker;
      },
    });
    tracker!.track("editor_opened");
    await act(async () => dialog.openSettings("rieng-tu"));
    await click(row("privacy.metrics")!.querySelector('[role="switch"]'));
    expect(settings.get()["privacy.metrics"]).toBe(false);
    tracker!.setEnabled(true);
    tracker!.flush();
    expect(sent).toEqual([]);
  });
});
