// @vitest-environment jsdom
import { setLang } from "@quilmora/i18n";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, describe, expect, it } from "vitest";
import type { MovedPortNotice, Services } from "../app/services";
import { SessionMovedPortNotice } from "../infrastructure/desktop/moved-port";
import { ServicesCtx } from "./app-context";
import { MovedPortNote } from "./moved-port-note";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;

function mount(movedPort: MovedPortNotice | null) {
  const host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  act(() =>
    root!.render(
      <ServicesCtx.Provider value={{ movedPort } as unknown as Services}>
        <MovedPortNote />
      </ServicesCtx.Provider>,
    ),
  );
}

function unmount() {
  act(() => root?.unmount());
  root = null;
  document.body.innerHTML = "";
}

afterEach(() => {
  unmount();
  setLang("vi");
  sessionStorage.clear();
});

const note = () => document.querySelector(".moved-port-note");

describe("MovedPortNote", () => {
  it("says once per run which port is used and why, until closed", () => {
    const notice = new SessionMovedPortNotice(47862);
    mount(notice);
    expect(note()?.textContent).toContain("Quilmora đang chạy ở cổng 47862");
    expect(note()?.textContent).toContain("giữ cổng quen thuộc 47861");

    // Screens built again (another language) keep it; a page loaded again in the same run does not show it.
    unmount();
    mount(notice);
    expect(note()).not.toBeNull();
    unmount();
    mount(new SessionMovedPortNotice(47862));
    expect(note()).toBeNull();

    unmount();
    mount(notice);
    act(() => (note()!.querySelector('button[aria-label="Đóng"]') as HTMLElement).click());
    expect(note()).toBeNull();
    unmount();
    mount(notice);
    expect(note()).toBeNull();
  });

  it("speaks English and stays away on the usual port", () => {
    setLang("en");
    mount(new SessionMovedPortNotice(51234));
    expect(note()?.textContent).toContain("Another program is holding the usual port 47861");
    expect(note()?.textContent).toContain("Quilmora is running on port 51234");
    unmount();
    mount(null);
    expect(note()).toBeNull();
  });
});
