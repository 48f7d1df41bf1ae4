// @vitest-environment jsdom
import { SettingsService } from "@quilmora/application";
import type { SettingsStore } from "@quilmora/application";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { MemoryRouter } from "react-router";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { Services } from "../../app/services";
import { ServicesCtx, SessionCtx, type SessionState } from "../app-context";
import SettingsDialog from "./settings-dialog";
import { SettingsDialogProvider, useSettingsDialog, type SettingsDialogApi } from "./settings-dialog-state";
import { SettingsHotkey } from "./settings-hotkey";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root;
let dialog: SettingsDialogApi;
let settings: SettingsService;

const keep = (api: SettingsDialogApi) => {
  dialog = api;
};

function Host() {
  const api = useSettingsDialog();
  keep(api);
  return api.open ? <SettingsDialog /> : null;
}

function mount(overrides: Partial<Services> = {}) {
  const store: SettingsStore = { load: () => null, save: () => undefined };
  settings = new SettingsService(store, overrides.isDesktop ? "desktop" : "web");
  const services = {
    settings,
    isDesktop: false,
    folderOutputSupported: true,
    appInfo: { webVersion: "1.3.0", shell: null },
    libraryFolder: { pick: async () => null, name: async () => null },
    storage: {
      estimate: async () => null,
      persisted: async () => null,
      requestPersist: async () => null,
    },
    printPresets: { load: () => [], save: () => undefined },
    autoBackup: { target: { supported: () => false }, prefs: { load: () => null, save: () => undefined } },
    ...overrides,
  } as unknown as Services;
  const session = {
    user: { id: "u", email: "lan@studio.test" },
    logout: async () => undefined,
  } as unknown as SessionState;
  const host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  act(() =>
    root.render(
      <MemoryRouter>
        <ServicesCtx.Provider value={services}>
          <SessionCtx.Provider value={session}>
            <SettingsDialogProvider>
              <SettingsHotkey />
              <input id="typing" />
              <Host />
            </SettingsDialogProvider>
          </SessionCtx.Provider>
        </ServicesCtx.Provider>
      </MemoryRouter>,
    ),
  );
}

function key(target: Element | Window, init: KeyboardEventInit) {
  const event = new KeyboardEvent("keydown", { bubbles: true, cancelable: true, ...init });
  act(() => {
    target.dispatchEvent(event);
  });
  return event;
}

const $ = <T extends Element = HTMLElement>(selector: string) => document.querySelector<T>(selector);
const row = (settingKey: string) => $(`[data-key="${settingKey}"]`)!;
const heading = () => $(".set-head-title")?.textContent;
const status = () => $(".set-status")?.textContent ?? "";
const click = (element: Element | null) => act(() => (element as HTMLElement).click());
const button = (text: string) =>
  [...document.querySelectorAll("button")].find((candidate) => candidate.textContent === text) ?? null;

function type(input: HTMLInputElement, text: string) {
  const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!;
  act(() => {
    setter.call(input, text);
    input.dispatchEvent(new Event("input", { bubbles: true }));
  });
}

beforeEach(() => mount());
afterEach(() => {
  act(() => root.unmount());
  document.body.innerHTML = "";
});

describe("opening and the group asked for", () => {
  it("opens on General with the focus on its button, and switches to a group asked for by its slug", () => {
    act(() => dialog.openSettings());
    expect(heading()).toBe("Chung");
    expect(document.activeElement?.textContent).toBe("Chung");
    act(() => dialog.openSettings("luu-tru"));
    expect(heading()).toBe("Lưu trữ và sao lưu");
    act(() => dialog.openSettings());
    expect(dialog.group).toBe("luu-tru");
  });

  it("opens with Ctrl + comma, but not while typing nor with Shift or Alt", () => {
    const typing = $("#typing")!;
    typing.focus();
    expect(key(typing, { key: ",", ctrlKey: true }).defaultPrevented).toBe(false);
    key(window, { key: ",", ctrlKey: true, shiftKey: true });
    key(window, { key: ",", ctrlKey: true, altKey: true });
    expect(dialog.open).toBe(false);
    expect(key(document.body, { key: ",", ctrlKey: true }).defaultPrevented).toBe(true);
    expect(dialog.open).toBe(true);
  });
});

describe("changing, undoing and resetting", () => {
  beforeEach(() => act(() => dialog.openSettings("giao-dien")));

  it("applies a theme chip at once, reports it, and undoes it with Ctrl + Z from a control but not from the search box", () => {
    click([...row("appearance.theme").querySelectorAll('[role="radio"]')].find((chip) => chip.textContent === "Sáng")!);
    expect(settings.get()["appearance.theme"]).toBe("light");
    expect(status()).toContain("Đã đổi “Màu giao diện”");
    expect($(".set-head-count")?.textContent).toBe("1 mục khác mặc định");

    const search = $<HTMLInputElement>(".set-search-input")!;
    search.focus();
    expect(key(search, { key: "z", ctrlKey: true }).defaultPrevented).toBe(false);
    expect(settings.get()["appearance.theme"]).toBe("light");

    const chip = row("appearance.theme").querySelector<HTMLElement>('[aria-checked="true"]')!;
    chip.focus();
    expect(key(chip, { key: "Z", ctrlKey: true }).defaultPrevented).toBe(true);
    expect(settings.get()["appearance.theme"]).toBe("dark");
    expect(status()).toContain("Đã hoàn tác “Màu giao diện”");
    key(chip, { key: "z", ctrlKey: true });
    expect(status()).toBe("Các cài đặt này lưu trên máy này.");
  });

  it("resets everything after confirming, as one step that one undo brings back", () => {
    expect(button("Đặt lại mặc định")?.disabled).toBe(true);
    click(row("appearance.largeText").querySelector('[role="switch"]'));
    click(row("appearance.motion").querySelector('[role="radio"]:last-child'));
    click(button("Đặt lại mặc định"));
    key(window, { key: "Escape" });
    expect([$(".dialog-confirm"), dialog.open]).toEqual([null, true]);
    click(button("Đặt lại mặc định"));
    click([...document.querySelectorAll(".dialog-confirm button")].at(-1)!);
    expect(settings.snapshot().modified).toEqual([]);
    expect(status()).toContain("Đã đưa mọi cài đặt về mặc định");
    click(button("Hoàn tác"));
    expect(settings.snapshot().modified).toEqual(["appearance.largeText", "appearance.motion"]);
    expect(status()).toContain("Đã hoàn tác việc đưa mọi cài đặt về mặc định");
  });
});

describe("search and closing", () => {
  it("lists the whole export group for its title, says when nothing matches, and clears before it closes", () => {
    act(() => dialog.openSettings());
    const search = $<HTMLInputElement>(".set-search-input")!;
    search.focus();
    type(search, "xuất");
    expect(heading()).toBe("Kết quả tìm");
    for (const k of ["export.format", "export.dpi", "export.bleed", "export.naming", "export.destination"]) {
      expect(row(k), k).not.toBeNull();
    }
    type(search, "  qqq  ");
    expect($(".set-empty")?.textContent).toBe("Không có cài đặt nào khớp “qqq”. Thử từ khác ngắn hơn.");
    key(search, { key: "Escape" });
    expect(search.value).toBe("");
    expect(dialog.open).toBe(true);
    key(search, { key: "Escape" });
    expect(dialog.open).toBe(false);
  });
});

describe("controls", () => {
  it("keeps a naming pattern with a slash out of the settings, and stores an emptied field on leaving it", () => {
    act(() => dialog.openSettings("export"));
    const field = row("export.naming").querySelector("input")!;
    field.focus();
    type(field, "{ten}/x");
    act(() => field.blur());
    expect(row("export.naming").querySelector('[role="alert"]')?.textContent).toContain("Mẫu tên có ký tự");
    expect(settings.get()["export.naming"]).toBe("");
    type(field, "{ten}-{so}");
    key(field, { key: "Enter" });
    expect(settings.get()["export.naming"]).toBe("{ten}-{so}");
    field.focus();
    type(field, "");
    act(() => field.blur());
    expect(settings.get()["export.naming"]).toBe("");
    expect(row("export.naming").querySelector('[role="alert"]')).toBeNull();
  });

  it("keeps a typed naming pattern when Esc closes the dialog, but never an invalid one", () => {
    act(() => dialog.openSettings("export"));
    let field = row("export.naming").querySelector("input")!;
    field.focus();
    type(field, "{ten}_{so}");
    key(field, { key: "Escape" });
    expect([dialog.open, settings.get()["export.naming"]]).toEqual([false, "{ten}_{so}"]);

    act(() => dialog.openSettings("export"));
    field = row("export.naming").querySelector("input")!;
    expect(field.value).toBe("{ten}_{so}");
    field.focus();
    type(field, "a:b");
    key(field, { key: "Escape" });
    expect([dialog.open, settings.get()["export.naming"]]).toEqual([false, "{ten}_{so}"]);
  });
});

describe("a browser that cannot write into folders", () => {
  it("disables the folder destination and skips it with the arrows", () => {
    act(() => root.unmount());
    document.body.innerHTML = "";
    mount({ folderOutputSupported: false });
    act(() => dialog.openSettings("export"));
    const chips = [...row("export.destination").querySelectorAll<HTMLElement>('[role="radio"]')];
    expect(chips.map((chip) => chip.getAttribute("aria-disabled"))).toEqual([null, "true"]);
    expect(row("export.destination").textContent).toContain("cần Chrome hoặc Edge");
    click(chips[1]!);
    key(chips[0]!, { key: "ArrowRight" });
    expect(settings.get()["export.destination"]).toBe("download");
  });
});

describe("inside the shell", () => {
  const estimate = async () => ({ usage: 2048, quota: 1 << 30 });
  it.each([
    {
      members: "without the shell's originals ledger and folder picker",
      storage: { estimate },
      libraryFolder: null,
      shown: ["Album và ảnh xem trước trong app đang chiếm 2 KB."],
      absent: ["Chưa xem được ảnh gốc", "Thư mục chứa ảnh gốc đã chép"],
    },
    {
      members: "with them",
      storage: { estimate, originals: async () => ({ link: 2, copy: 1, copyBytes: 1536 }) },
      libraryFolder: { pick: async () => null, name: async () => "Kho ảnh" },
      shown: ["Ảnh gốc: 2 ảnh giữ tại chỗ, 1 ảnh đã chép vào app (1,5 KB).", "Thư mục chứa ảnh gốc đã chép", "Kho ảnh"],
      absent: ["app chưa trả lời"],
    },
  ])("shows only the storage lines and rows that work, $members", async ({ storage, libraryFolder, shown, absent }) => {
    act(() => root.unmount());
    document.body.innerHTML = "";
    mount({ isDesktop: true, storage, libraryFolder } as unknown as Partial<Services>);
    if (libraryFolder) act(() => settings.set("storage.libraryFolder", "f1"));
    await act(async () => dialog.openSettings("luu-tru"));
    const text = $(".set-group")!.textContent;
    for (const line of shown) expect(text).toContain(line);
    for (const line of absent) expect(text).not.toContain(line);
    expect(row("storage.originals")).not.toBeNull();
  });
});

describe("the print preset picked in advance", () => {
  it("offers the built-in presets and the saved ones, and names a stored preset that is gone", async () => {
    act(() => root.unmount());
    document.body.innerHTML = "";
    const saved = {
      id: "lab-7",
      name: "Lab Hoa Sen",
      format: "jpg",
      dpi: 300,
      colorSpace: "srgb",
      bleedMm: 3,
      marks: { crop: false, fold: false },
      naming: "{ten}_{so}",
    };
    mount({ printPresets: { load: () => [saved, { id: "broken" }], save: () => undefined } });
    act(() => settings.set("color.printPreset", "removed-one"));
    await act(async () => dialog.openSettings("mau-va-in"));
    const select = row("color.printPreset").querySelector("select")!;
    const groups = [...select.querySelectorAll("optgroup")].map((group) => [
      group.label,
      [...group.querySelectorAll("option")].map((option) => option.value),
    ]);
    expect(groups).toEqual([
      ["Có sẵn", ["qm-chuan", "qm-lab", "qm-offset", "qm-tiff"]],
      ["Đã lưu", ["lab-7"]],
    ]);
    expect(select.textContent).toContain("Chuẩn phổ biến: PDF 300 DPI, xén 3 mm");
    expect(select.textContent).toContain("Quy cách này không còn nữa");
  });
});
