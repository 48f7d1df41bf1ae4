// @vitest-environment jsdom
import { newPhoto, type PhotoElement } from "@quilmora/domain";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { PhotoQuickBar } from "../stage/photo-quick-bar";
import { placePopover } from "./photo-adjust-popover";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;
// jsdom measures nothing; the bar keeps its default size.
globalThis.ResizeObserver ??= class {
  observe() {}
  unobserve() {}
  disconnect() {}
} as unknown as typeof ResizeObserver;

describe("placePopover", () => {
  const area = { width: 800, height: 500 };
  const size = { width: 240, height: 230 };
  const bar = (top: number, above: boolean) => ({ left: 100, top, width: 150, height: 40, above });
  it.each([
    ["bar above with room: up", bar(300, true), area, 64],
    ["bar above without room: down", bar(10, true), area, 56],
    ["bar below with room: down", bar(100, false), area, 146],
    ["bar below without room: up", bar(400, false), area, 164],
    ["no room either way, bar below: down", bar(100, false), { width: 800, height: 300 }, 146],
    ["no room either way, bar above: up", bar(100, true), { width: 800, height: 300 }, -136],
  ])("%s", (_case, box, space, top) => {
    expect(placePopover(box, size, space).top).toBe(top);
  });

  it("keeps the popover within 36 px of the trim's right edge", () => {
    expect(placePopover({ left: 700, top: 0, width: 150, height: 40, above: false }, size, area).left).toBe(596);
  });
});

describe("the quick bar's colour popover", () => {
  let root: Root;
  let host: HTMLDivElement;
  let patches: Partial<PhotoElement>[];
  let reached: string[];
  const onWindowKey = (event: KeyboardEvent) => reached.push(event.key);
  const noop = () => undefined;

  beforeEach(async () => {
    patches = [];
    reached = [];
    window.addEventListener("keydown", onWindowKey);
    host = document.createElement("div");
    document.body.append(host);
    root = createRoot(host);
    const element = { ...newPhoto("e", "p1", 10, 10, 40, 30), brightness: 1.2 };
    await act(async () =>
      root.render(
        <PhotoQuickBar
          frame={{ x: 100, y: 200, w: 200, h: 150 }}
          rotation={0}
          area={{ width: 800, height: 500 }}
          cropping={false}
          flipped={false}
          onCrop={noop}
          onReset={noop}
          onFlip={noop}
          onRotate={noop}
          onRemove={noop}
          element={element}
          onAdjust={(patch) => patches.push(patch)}
        />,
      ),
    );
  });

  afterEach(() => {
    act(() => root.unmount());
    host.remove();
    window.removeEventListener("keydown", onWindowKey);
  });

  const toggle = () => host.querySelector<HTMLButtonElement>('[aria-label="Chỉnh màu ảnh"]')!;
  const dialog = () => host.querySelector('[role="dialog"]');
  const key = (target: Element, init: KeyboardEventInit) =>
    act(() => void target.dispatchEvent(new KeyboardEvent("keydown", { bubbles: true, ...init })));

  it("opens on its first slider, keeps plain keys inside, lets Ctrl combinations through and closes on Esc", () => {
    act(() => toggle().click());
    const slider = document.activeElement as HTMLInputElement;
    expect(dialog()!.contains(slider)).toBe(true);
    expect(slider.type).toBe("range");
    key(slider, { key: "ArrowLeft" });
    key(slider, { key: "z", ctrlKey: true });
    expect(reached).toEqual(["z"]);
    key(slider, { key: "Escape" });
    expect(dialog()).toBeNull();
    expect(reached).toEqual(["z"]);
  });

  it("resets one slider as one change, and closes on a press outside but not on its button", () => {
    act(() => toggle().click());
    act(() => host.querySelector<HTMLButtonElement>('[aria-label="Về mặc định: Độ sáng"]')!.click());
    expect(patches).toEqual([{ brightness: 1 }]);
    act(() => void toggle().dispatchEvent(new Event("pointerdown", { bubbles: true })));
    expect(dialog()).not.toBeNull();
    act(() => void document.body.dispatchEvent(new Event("pointerdown", { bubbles: true })));
    expect(dialog()).toBeNull();
  });
});
