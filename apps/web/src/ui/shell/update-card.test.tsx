// @vitest-environment jsdom
import {
  AppUpdateService,
  PendingWork,
  SettingsService,
  type AppUpdatePort,
  type AppUpdateStatus,
  type PendingWorkItem,
} from "@quilmora/application";
import { setLang } from "@quilmora/i18n";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Services } from "../../app/services";
import { ServicesCtx } from "../app-context";
import { UpdateCard } from "./update-card";
import { showsUpdateCorner } from "./update-corner";
import { reloadUpdateDismissed, setUpdateDismissed, UPDATE_LATER_KEY } from "./update-dismissed";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

function offered(version: string, patch: Partial<AppUpdateStatus> = {}): AppUpdateStatus {
  return {
    state: "available",
    current: "1.3.0",
    manual: false,
    latest: { version, notesVi: ["Sửa lỗi xuất file", "Nhanh hơn"], notesEn: ["Export fixes"], size: 1000 },
    progress: null,
    error: null,
    ...patch,
  };
}

/** A shell that answers with `current` and moves to "downloading" when asked to start. */
class FakeShell implements AppUpdatePort {
  supported = true;
  current: AppUpdateStatus = offered("1.4.0");
  statusCalls = 0;
  starts = 0;
  applies = 0;
  startFails = false;
  applyFails = false;
  status = vi.fn(async () => {
    this.statusCalls += 1;
    return this.current;
  });
  check = vi.fn(async () => this.current);
  start = async () => {
    this.starts += 1;
    if (this.startFails) throw new Error("no_update");
    this.current = { ...this.current, state: "downloading", progress: { done: 0, total: 1000 } };
  };
  apply = async () => {
    this.applies += 1;
    if (this.applyFails) throw new Error("spawn");
  };
}

let root: Root | null = null;
let shell: FakeShell;
let pendingWork: PendingWork;

async function mount(
  props: { startCollapsed?: boolean } = {},
  appUpdate: AppUpdateService = new AppUpdateService(shell, pendingWork),
) {
  const host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  const settings = new SettingsService({ load: () => null, save: () => undefined });
  await act(async () =>
    root!.render(
      <ServicesCtx.Provider value={{ appUpdate, settings } as unknown as Services}>
        <UpdateCard {...props} />
      </ServicesCtx.Provider>,
    ),
  );
}

function unmount() {
  act(() => root?.unmount());
  root = null;
  document.body.replaceChildren();
}

/** Lets timers and the promises they start run. */
async function advance(ms: number) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

async function click(element: Element | null | undefined) {
  expect(element).toBeTruthy();
  await act(async () => {
    (element as HTMLElement).click();
    await vi.advanceTimersByTimeAsync(0);
  });
}

const card = () => document.querySelector(".update-card");
const pill = () => document.querySelector<HTMLButtonElement>(".update-pill");
const button = (text: string) =>
  [...document.querySelectorAll<HTMLButtonElement>("button")].find((b) => b.textContent === text);
const spoken = () => document.querySelector(".update-card [role=status]")?.textContent;

beforeEach(() => {
  vi.useFakeTimers();
  shell = new FakeShell();
  pendingWork = new PendingWork();
  sessionStorage.clear();
  setUpdateDismissed(null);
});

afterEach(() => {
  unmount();
  vi.useRealTimers();
  setLang("vi");
});

describe("UpdateCard", () => {
  it("offers the new version with its notes, and hides while nothing is offered", async () => {
    await mount();
    expect(card()?.getAttribute("aria-label")).toBe("Bản Quilmora mới");
    expect(card()?.textContent).toContain("Sửa lỗi xuất file");
    expect(spoken()).toBe("Có bản Quilmora mới 1.4.0");
    expect(button("Cập nhật ngay")).toBeTruthy();
    unmount();

    for (const status of [offered("1.4.0", { state: "idle" }), offered("1.4.0", { latest: null })]) {
      shell.current = status;
      await mount();
      expect(document.body.textContent).toBe("");
      unmount();
    }
  });

  it("collapses a dismissed version, also after a reload, and opens again for a newer one", async () => {
    await mount();
    await click(button("Để sau"));
    expect(card()).toBeNull();
    expect(pill()?.getAttribute("aria-label")).toBe("Có bản Quilmora mới 1.4.0, bấm để xem");
    expect(sessionStorage.getItem(UPDATE_LATER_KEY)).toBe("1.4.0");

    unmount();
    reloadUpdateDismissed();
    await mount();
    expect(pill()).not.toBeNull();

    shell.current = offered("1.4.1");
    await advance(60_000);
    expect(card()).not.toBeNull();
    expect(pill()).toBeNull();

    // The pill opens the card and forgets the dismissal.
    await click(button("Để sau"));
    await click(pill());
    expect(card()).not.toBeNull();
    expect(sessionStorage.getItem(UPDATE_LATER_KEY)).toBeNull();
  });

  it("downloads, then restarts by itself after one click, polling every 500 ms meanwhile", async () => {
    let saved = 0;
    const work: PendingWorkItem = { flush: async () => void (saved += 1), hasUnsaved: () => false };
    pendingWork.register(work);
    await mount();
    expect(shell.statusCalls).toBe(1);
    await click(button("Cập nhật ngay"));
    expect(shell.starts).toBe(1);
    expect(shell.statusCalls).toBe(2); // asked again at once
    expect(spoken()).toBe("Đang tải bản 1.4.0: 0%");
    expect(button("Để sau")).toBeUndefined(); // cannot be collapsed while downloading

    shell.current = { ...shell.current, progress: { done: 437, total: 1000 } };
    await advance(500);
    expect(shell.statusCalls).toBe(3);
    expect(card()?.querySelector("progress")?.getAttribute("value")).toBe("43");
    expect(spoken()).toBe("Đang tải bản 1.4.0: 43%");

    shell.current = { ...shell.current, state: "ready", progress: null };
    await advance(500);
    expect(saved).toBe(1);
    expect(shell.applies).toBe(1);
    expect(spoken()).toBe("Đang lưu rồi khởi động lại Quilmora…");

    // Ready: back to one question a minute.
    const calls = shell.statusCalls;
    await advance(59_000);
    expect(shell.statusCalls).toBe(calls);
    await advance(1_000);
    expect(shell.statusCalls).toBe(calls + 1);
    expect(shell.applies).toBe(1);
  });

  it("restarts from the next screen's card when the download asked for on another one is ready", async () => {
    const appUpdate = new AppUpdateService(shell, pendingWork);
    await mount({}, appUpdate);
    await click(button("Cập nhật ngay"));
    expect(shell.starts).toBe(1);
    unmount();

    // The editor's card, collapsed until opened, stays open while the download runs.
    await mount({ startCollapsed: true }, appUpdate);
    expect(spoken()).toBe("Đang tải bản 1.4.0: 0%");
    shell.current = { ...shell.current, state: "ready", progress: null };
    await advance(500);
    expect(shell.applies).toBe(1);
    expect(spoken()).toBe("Đang lưu rồi khởi động lại Quilmora…");
  });

  it("leaves a finished download waiting when the user chose later", async () => {
    await mount();
    await click(button("Để sau"));
    shell.current = offered("1.4.0", { state: "ready" });
    await advance(60_000);
    expect(shell.applies).toBe(0);
    await click(pill());
    expect(spoken()).toBe("Đã tải xong bản 1.4.0");
    await click(button("Khởi động lại để cập nhật"));
    expect(shell.applies).toBe(1);
  });

  it("shows 0 % while no total is known", async () => {
    shell.current = offered("1.4.0", { state: "downloading", progress: { done: 50, total: 0 } });
    await mount();
    expect(card()?.querySelector("progress")?.getAttribute("value")).toBe("0");
    expect(card()?.textContent).toContain("0%");
  });

  it("shows the Vietnamese notes to an English interface that has none", async () => {
    setLang("en");
    shell.current = offered("1.4.0", {
      latest: { version: "1.4.0", notesVi: ["Chỉ tiếng Việt"], notesEn: [], size: 1 },
    });
    await mount();
    expect(card()?.textContent).toContain("What's new");
    expect(card()?.textContent).toContain("Chỉ tiếng Việt");
    expect(button("Update now")).toBeTruthy();
  });

  it("shows each failure with its code and a way to try again", async () => {
    shell.startFails = true;
    await mount();
    await click(button("Cập nhật ngay"));
    expect(card()?.querySelector(".error-note")?.textContent).toContain("QMR-220");
    expect(spoken()).toBe("");
    shell.startFails = false;
    await click(button("Thử lại"));
    expect(shell.starts).toBe(2);
    expect(card()?.querySelector(".error-note")).toBeNull();
    unmount();

    // The shell's own failure, with its reason as detail; retrying downloads the same version again.
    shell.current = offered("1.4.0", { state: "error", error: "net" });
    await mount();
    expect(card()?.querySelector(".error-note")?.textContent).toContain("QMR-220");
    expect(card()?.querySelector(".error-note code")?.textContent).toBe("net");
    await click(button("Thử lại"));
    expect(shell.starts).toBe(3);
    unmount();

    // Unsaved work stops the restart with QMR-224; a shell that cannot start the installer gives QMR-221.
    pendingWork.register({ flush: async () => undefined, hasUnsaved: () => true });
    shell.current = offered("1.4.0", { state: "ready" });
    await mount();
    await click(button("Khởi động lại để cập nhật"));
    expect(card()?.querySelector(".error-note")?.textContent).toContain("QMR-224");
    expect(shell.applies).toBe(0);
    unmount();
    pendingWork = new PendingWork();
    shell.applyFails = true;
    await mount();
    await click(button("Khởi động lại để cập nhật"));
    expect(card()?.querySelector(".error-note")?.textContent).toContain("QMR-221");
  });

  it("only opens the download page in manual mode, without saving first", async () => {
    let flushed = 0;
    pendingWork.register({ flush: async () => void (flushed += 1), hasUnsaved: () => true });
    shell.current = offered("1.4.0", { manual: true });
    await mount();
    await click(button("Tải bản mới"));
    expect([shell.applies, shell.starts, flushed]).toEqual([1, 0, 0]);
    expect(button("Tải bản mới")).toBeTruthy(); // the application goes on
  });

  it("starts collapsed in the editor until opened", async () => {
    await mount({ startCollapsed: true });
    expect(card()).toBeNull();
    await click(pill());
    expect(card()).not.toBeNull();
  });

  it("asks nothing on the web", async () => {
    shell.supported = false;
    await mount();
    await advance(120_000);
    expect(shell.statusCalls).toBe(0);
    expect(document.body.textContent).toBe("");
  });

  it("keeps the last status when a poll fails", async () => {
    await mount();
    shell.status.mockRejectedValueOnce(new Error("offline"));
    await advance(60_000);
    expect(card()).not.toBeNull();
  });
});

describe("showsUpdateCorner", () => {
  it.each([
    ["/album", true],
    ["/album/moi", true],
    ["/album/abc/anh", true],
    ["/album/abc/xuat", true],
    ["/cai-dat", true],
    ["/cai-dat/x", true],
    ["/album/abc", false],
    ["/album/abc/", false],
    ["/albums", false],
    ["/cai-dat-x", false],
    ["/dang-nhap", false],
    ["/", false],
  ])("%s: %s", (path, shown) => {
    expect(showsUpdateCorner(path)).toBe(shown);
  });
});
