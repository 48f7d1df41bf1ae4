// @vitest-environment jsdom
import { act } from "react";
import { createRoot, type Root } from "react-dom/client";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { SessionCtx, type SessionState } from "../../app-context";
import { FIRST_RUN_DELAY_MS, FirstRunGuide, PAD } from "./first-run-guide";
import { placePopover } from "./place-card";
import { replayTour } from "./replay-tour";
import { TOUR_SEEN_KEY, tourSeen } from "./tour-flag";

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const VIEWPORT = { width: 1280, height: 800 };
const CARD = { width: 320, height: 180 };

interface Rect {
  left: number;
  top: number;
  width: number;
  height: number;
}

/** The editor's marked regions; a zero size is a hidden region. */
let rects: Record<string, Rect>;
let root: Root | null;
let seen: boolean;
let marked: number;
/** Keys that reached the page's own handlers. */
let pageKeys: string[];

function domRect({ left, top, width, height }: Rect): DOMRect {
  return { left, top, width, height, right: left + width, bottom: top + height, x: left, y: top } as DOMRect;
}

function mount() {
  for (const mark of Object.keys(rects)) {
    const region = document.createElement("button");
    region.dataset.tour = mark;
    region.textContent = mark;
    document.body.append(region);
  }
  const host = document.createElement("div");
  document.body.append(host);
  const current = createRoot(host);
  root = current;
  const session = { lang: "vi", largeText: false } as SessionState;
  act(() =>
    current.render(
      <SessionCtx.Provider value={session}>
        <FirstRunGuide seen={() => seen} markSeen={() => void (marked += 1)} />
      </SessionCtx.Provider>,
    ),
  );
}

const card = () => document.querySelector<HTMLElement>('.tour-card[role="dialog"]');
const count = () => card()?.querySelector(".tour-count")?.textContent;
const title = () => card()?.querySelector("h2")?.textContent;
const button = (name: string) =>
  [...(card()?.querySelectorAll("button") ?? [])].find((candidate) => candidate.textContent === name);

function press(key: string, init: KeyboardEventInit = {}) {
  const event = new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true, ...init });
  act(() => void (document.activeElement ?? document.body).dispatchEvent(event));
  return event;
}

const wait = (ms: number) => act(() => void vi.advanceTimersByTime(ms));

beforeEach(() => {
  vi.useFakeTimers();
  seen = false;
  marked = 0;
  pageKeys = [];
  rects = {
    photos: { left: 300, top: 640, width: 700, height: 120 },
    "switch-layout": { left: 600, top: 50, width: 160, height: 36 },
    properties: { left: 1000, top: 90, width: 280, height: 700 },
    export: { left: 1180, top: 50, width: 90, height: 36 },
  };
  vi.spyOn(Element.prototype, "getBoundingClientRect").mockImplementation(function (this: Element) {
    const mark = this.getAttribute("data-tour");
    const rect = mark ? rects[mark] : undefined;
    return domRect(rect ?? { left: 0, top: 0, width: 0, height: 0 });
  });
  vi.spyOn(HTMLElement.prototype, "offsetWidth", "get").mockImplementation(function (this: HTMLElement) {
    return this.classList.contains("tour-card") ? CARD.width : 0;
  });
  vi.spyOn(HTMLElement.prototype, "offsetHeight", "get").mockImplementation(function (this: HTMLElement) {
    return this.classList.contains("tour-card") ? CARD.height : 0;
  });
  Object.assign(window, { innerWidth: VIEWPORT.width, innerHeight: VIEWPORT.height });
  window.addEventListener("keydown", onPageKey);
  document.addEventListener("keydown", onPageKey, { capture: true });
});

function onPageKey(event: KeyboardEvent) {
  pageKeys.push(event.key);
}

afterEach(() => {
  act(() => root?.unmount());
  root = null;
  window.removeEventListener("keydown", onPageKey);
  document.removeEventListener("keydown", onPageKey, { capture: true });
  document.body.innerHTML = "";
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("FirstRunGuide", () => {
  it("opens on a first visit after the delay, walks the four steps with the keys and closes for good", () => {
    mount();
    wait(FIRST_RUN_DELAY_MS - 1);
    expect(card()).toBeNull();
    wait(1);
    expect(count()).toBe("Bước 1 / 4");
    expect(title()).toBe("Đưa ảnh vào trang");
    expect(document.activeElement).toBe(button("Tiếp"));
    expect(document.activeElement?.getAttribute("aria-label")).toBe("Bước tiếp (phím →)");

    // None of the editor's keys runs while the guide shows; Enter keeps its default on the focused button.
    press("l");
    press("z", { ctrlKey: true });
    expect(press("Enter").defaultPrevented).toBe(false);
    expect(pageKeys).toEqual([]);
    press("ArrowRight");
    expect(count()).toBe("Bước 2 / 4");

    press("ArrowLeft");
    expect(title()).toBe("Đưa ảnh vào trang");
    press("ArrowLeft");
    expect(count()).toBe("Bước 1 / 4");
    press("ArrowRight");
    press("ArrowRight");
    press("ArrowRight");
    expect(title()).toBe("Xuất file in");
    expect(card()?.querySelector(".tour-keys")).toBeNull();
    expect(button("Trước")?.getAttribute("aria-label")).toBe("Bước trước (phím ←)");
    expect(document.activeElement).toBe(button("Xong"));
    expect(marked).toBe(0);

    press("ArrowRight");
    expect(card()).toBeNull();
    expect(marked).toBe(1);
    press("l");
    expect(pageKeys).toEqual(["l", "l"]);
  });

  it("opens nothing on its own once seen, and a replay starts it on the next turn and gives the focus back", () => {
    seen = true;
    mount();
    wait(FIRST_RUN_DELAY_MS * 2);
    expect(card()).toBeNull();

    const help = document.querySelector<HTMLElement>('[data-tour="export"]')!;
    help.focus();
    act(() => replayTour());
    expect(card()).toBeNull();
    wait(0);
    expect(count()).toBe("Bước 1 / 4");
    expect(document.activeElement).toBe(button("Tiếp"));

    press("Escape");
    expect(card()).toBeNull();
    expect(marked).toBe(1);
    expect(document.activeElement).toBe(help);
    expect(pageKeys).toEqual([]);
  });

  it("counts only the shown targets and skips a target that went away, in either direction", () => {
    rects.photos = { left: 0, top: 0, width: 0, height: 0 };
    mount();
    wait(FIRST_RUN_DELAY_MS);
    expect(count()).toBe("Bước 1 / 3");
    expect(title()).toBe("Đổi bố cục");
    expect(card()?.querySelectorAll(".tour-dot")).toHaveLength(3);

    rects.properties = { left: 0, top: 0, width: 0, height: 0 };
    press("ArrowRight");
    expect(count()).toBe("Bước 3 / 3");
    expect(title()).toBe("Xuất file in");
    press("ArrowLeft");
    expect(count()).toBe("Bước 1 / 3");

    // With every later target gone, going on closes the guide.
    rects.export = { left: 0, top: 0, width: 0, height: 0 };
    rects["switch-layout"] = { left: 0, top: 0, width: 0, height: 0 };
    press("ArrowRight");
    expect(card()).toBeNull();
  });

  it("does not start when no target is shown", () => {
    for (const mark of Object.keys(rects)) rects[mark] = { left: 0, top: 0, width: 0, height: 0 };
    mount();
    wait(FIRST_RUN_DELAY_MS);
    expect(card()).toBeNull();
    expect(document.querySelector(".tour-root")).toBeNull();
  });

  it("cycles Tab among the card's buttons and brings a Tab from outside into the card", () => {
    mount();
    wait(FIRST_RUN_DELAY_MS);
    press("ArrowRight");
    expect(document.activeElement).toBe(button("Tiếp"));
    press("Tab");
    expect(document.activeElement).toBe(button("Bỏ qua"));
    press("Tab", { shiftKey: true });
    expect(document.activeElement).toBe(button("Tiếp"));
    press("Tab", { shiftKey: true });
    expect(document.activeElement).toBe(button("Trước"));

    document.querySelector<HTMLElement>('[data-tour="photos"]')!.focus();
    press("Tab");
    expect(document.activeElement).toBe(button("Bỏ qua"));
  });

  it("closes on a click on the dimmed page, not on the card", () => {
    mount();
    wait(FIRST_RUN_DELAY_MS);
    act(() => card()!.click());
    expect(card()).not.toBeNull();
    act(() => document.querySelector<HTMLElement>(".tour-root")!.click());
    expect(card()).toBeNull();
    expect(marked).toBe(1);
  });

  it("keeps the card inside the window beside a bottom-right target and follows the target on resize", () => {
    rects.photos = { left: 1150, top: 700, width: 110, height: 80 };
    mount();
    wait(FIRST_RUN_DELAY_MS);
    const spot = document.querySelector<HTMLElement>(".tour-spotlight")!;
    expect([spot.style.left, spot.style.top, spot.style.width]).toEqual([
      `${1150 - PAD}px`,
      `${700 - PAD}px`,
      `${110 + 2 * PAD}px`,
    ]);
    const placed = () => ({ left: parseFloat(card()!.style.left), top: parseFloat(card()!.style.top) });
    // Above the target, pushed in from the right edge.
    expect(placed()).toEqual({ left: VIEWPORT.width - CARD.width - 16, top: 700 - 12 - CARD.height });
    expect(card()!.style.visibility).toBe("");

    rects.photos = { left: 200, top: 100, width: 110, height: 80 };
    act(() => void window.dispatchEvent(new Event("resize")));
    expect(spot.style.left).toBe(`${200 - PAD}px`);
    expect(placed()).toEqual({ left: 95, top: 192 });
  });
});

describe("placePopover", () => {
  const viewport = { width: 1000, height: 700 };
  const card = { width: 300, height: 200 };
  it.each([
    ["below, centred on the target", { left: 400, top: 100, width: 200, height: 50 }, { left: 350, top: 162 }],
    ["below, held off the left edge", { left: 0, top: 100, width: 40, height: 50 }, { left: 16, top: 162 }],
    [
      "above a target in the bottom-right corner",
      { left: 900, top: 600, width: 90, height: 90 },
      { left: 684, top: 388 },
    ],
    ["right of a tall target at the left", { left: 10, top: 10, width: 200, height: 680 }, { left: 222, top: 250 }],
    ["left of a tall target at the right", { left: 700, top: 10, width: 300, height: 680 }, { left: 388, top: 250 }],
    ["centred when no side has room", { left: 100, top: 100, width: 800, height: 500 }, { left: 350, top: 250 }],
  ])("%s", (_, target, expected) => {
    expect(placePopover(target, card, viewport)).toEqual(expected);
  });
});

describe("tourSeen", () => {
  it.each([
    ["blocked storage", () => null, true],
    [
      "storage that throws on reading",
      () => ({
        getItem: () => {
          throw new DOMException("no", "SecurityError");
        },
        setItem: () => {},
      }),
      true,
    ],
    ["no flag", () => ({ getItem: () => null, setItem: () => {} }), false],
    ["the flag", () => ({ getItem: (key: string) => (key === TOUR_SEEN_KEY ? "1" : null), setItem: () => {} }), true],
  ])("%s", (_, storage, expected) => {
    expect(tourSeen(storage)).toBe(expected);
  });

  it("keeps the guide shut on a first visit when the page's storage is blocked", () => {
    vi.spyOn(window, "localStorage", "get").mockImplementation(() => {
      throw new DOMException("blocked", "SecurityError");
    });
    mountWithPageStorage();
    wait(FIRST_RUN_DELAY_MS * 2);
    expect(card()).toBeNull();
  });
});

/** The guide with its real seen flag. */
function mountWithPageStorage() {
  const region = document.createElement("div");
  region.dataset.tour = "switch-layout";
  document.body.append(region);
  const host = document.createElement("div");
  document.body.append(host);
  const current = createRoot(host);
  root = current;
  act(() =>
    current.render(
      <SessionCtx.Provider value={{ lang: "vi", largeText: false } as SessionState}>
        <FirstRunGuide />
      </SessionCtx.Provider>,
    ),
  );
}
