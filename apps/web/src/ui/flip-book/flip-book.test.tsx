// @vitest-environment jsdom
import { SettingsService } from "@quilmora/application";
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { Services } from "../../app/services";
import { ServicesCtx } from "../app-context";
import { testAlbum } from "../editor/commands/fake-editor";
import { FlipBook } from "./flip-book";
import { builtLeaves, flipPageSize, leafLevel } from "./flip-book-model";

vi.mock("../views/spread-canvas", () => ({
  SpreadCanvas: ({ label }: { label: string }) => <span data-page={label} />,
}));

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root | null = null;
afterEach(() => {
  act(() => root?.unmount());
  root = null;
  document.body.replaceChildren();
  vi.useRealTimers();
});

describe("flip-book geometry", () => {
  it.each([
    // stage w, h, page aspect → page w, h
    [1000, 600, 1, 484, 484],
    [1000, 316, 1, 300, 300],
    [2000, 600, 1.5, 876, 584],
    [100, 80, 1, 120, 120],
  ])("a %d × %d stage holds pages of aspect %d at %d × %d", (w, h, aspect, pw, ph) => {
    expect(flipPageSize(w, h, aspect)).toEqual({ width: pw, height: ph });
  });

  it.each([
    [0, 5, [0, 1]],
    [3, 5, [1, 2, 3]],
    [4, 5, [2, 3]],
    [0, 1, []],
  ])("at spread %d of %d the leaves %j are built", (shown, spreads, leaves) => {
    expect(builtLeaves(shown, spreads)).toEqual(leaves);
  });

  it("stacks the nearest leaf on top on each side", () => {
    expect(leafLevel(2, true, 6)).toBeGreaterThan(leafLevel(1, true, 6));
    expect(leafLevel(2, false, 6)).toBeGreaterThan(leafLevel(3, false, 6));
  });
});

function show(spreads: number, start: number, flip: "on" | "off", onClose = vi.fn()) {
  const settings = new SettingsService({ load: () => null, save: () => undefined });
  settings.set("appearance.flipAnimation", flip);
  const services = { settings } as unknown as Services;
  const host = document.createElement("div");
  document.body.append(host);
  root = createRoot(host);
  act(() =>
    root!.render(
      <ServicesCtx.Provider value={services}>
        <FlipBook album={{ ...testAlbum(spreads), name: "Hà & Nam" }} start={start} onClose={onClose} />
      </ServicesCtx.Provider>,
    ),
  );
  return { onClose, settings };
}

const dialog = () => document.querySelector<HTMLElement>("[data-flipbook]")!;
const counter = () => document.querySelector("[data-flip-counter]")!.textContent;
const button = (name: string) => document.querySelector<HTMLButtonElement>(`[data-flip="${name}"]`)!;
const key = (k: string) =>
  act(() => void window.dispatchEvent(new KeyboardEvent("keydown", { key: k, bubbles: true })));

function pointer(type: "pointerdown" | "pointerup", x: number) {
  const body = document.querySelector(".flip-book-body")!;
  const event = new MouseEvent(type, { bubbles: true, clientX: x, clientY: 50 });
  act(() => void body.dispatchEvent(event));
}

describe("FlipBook", () => {
  it("goes to the last spread on End, where next is disabled and a left swipe changes nothing", () => {
    show(4, 0, "off");
    expect(dialog().getAttribute("aria-label")).toBe("Xem như sách: Hà & Nam");
    expect(counter()).toBe("Trang 1–2 / 8");
    key("End");
    expect(counter()).toBe("Trang 7–8 / 8");
    expect(button("next").disabled).toBe(true);
    expect(button("prev").disabled).toBe(false);
    pointer("pointerdown", 300);
    pointer("pointerup", 200);
    expect(counter()).toBe("Trang 7–8 / 8");
    // A right swipe turns back; Home returns to the start.
    pointer("pointerdown", 200);
    pointer("pointerup", 300);
    expect(counter()).toBe("Trang 5–6 / 8");
    key("Home");
    expect(counter()).toBe("Trang 1–2 / 8");
  });

  it("turns with the arrow, page and space keys, but leaves Space to a focused button", () => {
    show(5, 1, "off");
    key("ArrowRight");
    key("PageDown");
    expect(counter()).toBe("Trang 7–8 / 10");
    key("ArrowLeft");
    expect(counter()).toBe("Trang 5–6 / 10");
    key(" ");
    expect(counter()).toBe("Trang 7–8 / 10");
    button("prev").focus();
    act(() => void button("prev").dispatchEvent(new KeyboardEvent("keydown", { key: " ", bubbles: true })));
    expect(counter()).toBe("Trang 7–8 / 10");
  });

  it("shows the turned leaf's back and the next leaf's front on either side of the spine", () => {
    show(4, 2, "off");
    const faces = [...document.querySelectorAll(".flip-leaf")].map((leaf) => ({
      leaf: leaf.getAttribute("data-leaf"),
      turned: (leaf as HTMLElement).style.transform,
      pages: [...leaf.querySelectorAll("[data-page]")].map((p) => p.getAttribute("data-page")),
    }));
    expect(faces).toEqual([
      { leaf: "0", turned: "rotateY(-180deg)", pages: ["Trang 2", "Trang 3"] },
      { leaf: "1", turned: "rotateY(-180deg)", pages: ["Trang 4", "Trang 5"] },
      { leaf: "2", turned: "rotateY(0deg)", pages: ["Trang 6", "Trang 7"] },
    ]);
  });

  it("closes on Escape reporting the spread shown last", () => {
    const { onClose } = show(4, 3, "off");
    key("Escape");
    expect(onClose).toHaveBeenCalledWith(3);
  });

  it("animates a turn, ignores turns meanwhile, and changes the page when a stalled animation times out", () => {
    vi.useFakeTimers();
    const animated: string[] = [];
    const never = new Promise<Animation>(() => undefined);
    HTMLElement.prototype.animate = function (this: HTMLElement) {
      animated.push(this.className);
      return { finished: never, cancel: () => undefined } as unknown as Animation;
    };
    try {
      show(3, 0, "on");
      act(() => button("next").click());
      expect(animated).toEqual(["flip-leaf", "flip-shade", "flip-shade"]);
      expect(counter()).toBe("Trang 1–2 / 6");
      expect(button("next").disabled).toBe(true);
      key("ArrowRight");
      act(() => void vi.advanceTimersByTime(1149));
      expect(counter()).toBe("Trang 1–2 / 6");
      act(() => void vi.advanceTimersByTime(1));
      expect(counter()).toBe("Trang 3–4 / 6");
      expect(button("next").disabled).toBe(false);
    } finally {
      delete (HTMLElement.prototype as { animate?: unknown }).animate;
    }
  });

  it("changes pages at once with the effect off", () => {
    HTMLElement.prototype.animate = vi.fn();
    try {
      show(3, 0, "off");
      act(() => button("next").click());
      expect(counter()).toBe("Trang 3–4 / 6");
      expect(HTMLElement.prototype.animate).not.toHaveBeenCalled();
    } finally {
      delete (HTMLElement.prototype as { animate?: unknown }).animate;
    }
  });
});
