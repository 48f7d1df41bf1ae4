// @vitest-environment jsdom
import { SettingsService } from "@quilmora/application";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { Services } from "../../app/services";
import { ServicesCtx } from "../app-context";
import { ANIMATED } from "../kit/animated-icon";
import * as player from "../kit/animated-icon-player";
import { AutoRunNote } from "./auto-run-note";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;
afterEach(() => {
  act(() => root?.unmount());
  root = null;
  document.body.replaceChildren();
});

describe("AutoRunNote", () => {
  it("shows the arranging animation while the partner download's layout runs", async () => {
    const host = document.createElement("div");
    document.body.append(host);
    root = createRoot(host);
    const settings = new SettingsService({ load: () => null, save: () => undefined });
    settings.set("appearance.motion", "full");
    act(() =>
      root!.render(
        <ServicesCtx.Provider value={{ settings } as unknown as Services}>
          <AutoRunNote run="running" />
        </ServicesCtx.Provider>,
      ),
    );
    await act(async () => {
      await vi.dynamicImportSettled();
      await new Promise((resolve) => setTimeout(resolve, 0));
    });

    const note = host.querySelector("[role=status]")!;
    expect(note.textContent).toContain("Máy đang xem kỹ ảnh và dàn trang");
    const expected = document.createElementNS("http://www.w3.org/2000/svg", "svg");
    expected.innerHTML = player.animations[ANIMATED.arrange.animation]!.body;
    expect(note.querySelector("svg")?.innerHTML).toBe(expected.innerHTML);
  });
});
