// @vitest-environment jsdom
import { AppError, type SafeModeControl } from "@quilmora/application";
import type { BusyPhase } from "@quilmora/domain";
import { act, useEffect } from "react";
import { createRoot } from "react-dom/client";
import { MemoryRouter, useNavigate } from "react-router";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { Services } from "../../app/services";
import { ServicesCtx } from "../app-context";
import { SafeModeHost } from "./safe-mode-host";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

afterEach(() => {
  vi.useRealTimers();
  document.body.replaceChildren();
});

/** A control that records begun and ended phases. */
function control(on: boolean, over: Partial<SafeModeControl> = {}) {
  const log: string[] = [];
  const safeMode: SafeModeControl = {
    on,
    isExporting: () => false,
    begin: (phase: BusyPhase) => {
      log.push(`begin ${phase}`);
      return () => log.push(`end ${phase}`);
    },
    turnOff: async () => {},
    ...over,
  };
  return { safeMode, log };
}

const router: { go: (path: string) => void } = { go: () => {} };
function Navigator() {
  const navigate = useNavigate();
  useEffect(() => {
    router.go = (path) => void navigate(path);
  }, [navigate]);
  return null;
}
const go = (path: string) => router.go(path);

async function mount(safeMode: SafeModeControl, path = "/album") {
  const host = document.createElement("div");
  document.body.append(host);
  const root = createRoot(host);
  await act(async () =>
    root.render(
      <ServicesCtx.Provider value={{ safeMode } as unknown as Services}>
        <MemoryRouter initialEntries={[path]}>
          <Navigator />
          <SafeModeHost />
        </MemoryRouter>
      </ServicesCtx.Provider>,
    ),
  );
  return root;
}

const button = (name: string) =>
  [...document.querySelectorAll("button")].find((b) => b.textContent === name || b.ariaLabel === name);

describe("SafeModeHost", () => {
  it("begins one album opening per album, for 15 s at most", async () => {
    vi.useFakeTimers();
    const { safeMode, log } = control(false);
    await mount(safeMode, "/album/moi");
    expect(log).toEqual([]);
    await act(async () => go("/album/a1"));
    await act(async () => go("/album/a1/anh"));
    expect(log).toEqual(["begin open-album"]);
    await act(async () => go("/album/b2/xuat"));
    expect(log).toEqual(["begin open-album", "end open-album", "begin open-album"]);
    await act(async () => vi.advanceTimersByTime(15_000));
    await act(async () => go("/album"));
    expect(log).toEqual(["begin open-album", "end open-album", "begin open-album", "end open-album"]);
    expect(document.querySelector(".safe-mode-banner")).toBeNull();
  });

  it("refuses to turn off during an export", async () => {
    const turnOff = vi.fn(async () => {});
    await mount(control(true, { isExporting: () => true, turnOff }).safeMode);
    expect(document.querySelector(".safe-mode-banner")?.textContent).toContain("QMR-904");
    await act(async () => button("Tắt chế độ an toàn")!.click());
    expect(document.querySelector("[role=alert]")?.textContent).toBe(
      "Đang xuất file. Đợi xuất xong rồi tắt chế độ an toàn.",
    );
    expect(turnOff).not.toHaveBeenCalled();
  });

  it("shows unsaved work as QMR-224 and lets the user retry", async () => {
    const turnOff = vi
      .fn<() => Promise<void>>()
      .mockRejectedValueOnce(new Error("disk"))
      .mockResolvedValueOnce(undefined);
    await mount(control(true, { turnOff }).safeMode);
    await act(async () => button("Tắt chế độ an toàn")!.click());
    expect(document.querySelector(".error-note")?.textContent).toContain("QMR-224");
    expect(button("Tắt chế độ an toàn")!.disabled).toBe(false);
    await act(async () => button("Tắt chế độ an toàn")!.click());
    expect(turnOff).toHaveBeenCalledTimes(2);
    expect(document.querySelector(".error-note")).toBeNull();
    expect(button("Tắt chế độ an toàn")!.disabled).toBe(true);
  });

  it("hides until the next start", async () => {
    await mount(control(true, { turnOff: () => Promise.reject(new AppError("QMR-224")) }).safeMode);
    await act(async () => button("Ẩn thông báo này")!.click());
    expect(document.querySelector(".safe-mode-banner")).toBeNull();
  });
});
