// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { afterNextPaint, PAINT_WAIT_LIMIT_MS } from "./after-paint";

let frames: FrameRequestCallback[] = [];
let visibility: DocumentVisibilityState = "visible";

beforeEach(() => {
  frames = [];
  visibility = "visible";
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
  vi.stubGlobal("requestAnimationFrame", (callback: FrameRequestCallback) => frames.push(callback));
  vi.spyOn(document, "visibilityState", "get").mockImplementation(() => visibility);
});

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

const drawFrame = () => {
  for (const frame of frames.splice(0)) frame(0);
  vi.advanceTimersByTime(0);
};
const hide = () => {
  visibility = "hidden";
  document.dispatchEvent(new Event("visibilitychange"));
};

describe("afterNextPaint", () => {
  it.each<[string, DocumentVisibilityState, () => void, boolean]>([
    ["settles once a frame is drawn", "visible", drawFrame, true],
    [
      "waits while no frame came within the limit",
      "visible",
      () => vi.advanceTimersByTime(PAINT_WAIT_LIMIT_MS - 1),
      false,
    ],
    [
      "starts the work when no frame comes within the limit",
      "visible",
      () => vi.advanceTimersByTime(PAINT_WAIT_LIMIT_MS),
      true,
    ],
    ["goes on at once on a hidden page", "hidden", () => undefined, true],
    ["goes on when the page is hidden while it waits", "visible", hide, true],
  ])("%s", async (_, shown, step, settles) => {
    visibility = shown;
    let settled = false;
    void afterNextPaint().then(() => (settled = true));
    step();
    await Promise.resolve();
    expect(settled).toBe(settles);
  });
});
