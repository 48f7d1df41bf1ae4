import { describe, expect, it } from "vitest";
import { effectivePpi, frameSizeMm, sharpness } from "./print-sharpness";

describe("effective resolution", () => {
  it.each([
    ["4000 × 3000 in 200 × 150 mm", { width: 4000, height: 3000 }, 200, 150, 1, 0, 508],
    ["the same zoomed 3 times", { width: 4000, height: 3000 }, 200, 150, 3, 0, 169],
    ["a zoom below 1 counts as 1", { width: 4000, height: 3000 }, 200, 150, 0.5, 0, 508],
    ["a portrait photo turned a quarter", { width: 3000, height: 4000 }, 200, 150, 1, 1, 508],
    ["the same photo not turned: its width decides", { width: 3000, height: 4000 }, 200, 150, 1, 2, 381],
    ["the narrower fit decides", { width: 6000, height: 1000 }, 100, 100, 1, 0, 254],
    ["a frame of no size", { width: 4000, height: 3000 }, 0, 150, 1, 0, 0],
  ])("%s gives %s PPI", (_case, photo, w, h, zoom, turns, ppi) => {
    expect(effectivePpi(photo, w, h, zoom, turns)).toBe(ppi);
  });

  it.each([
    [508, "good"],
    [200, "good"],
    [199, "soft"],
    [150, "soft"],
    [149, "poor"],
    [0, "poor"],
  ] as const)("%s PPI prints %s", (ppi, grade) => {
    expect(sharpness(ppi)).toBe(grade);
  });

  it("measures frames of a full pane across both pages", () => {
    const spec = { pageWidthMm: 200, pageHeightMm: 300 };
    expect(frameSizeMm(spec, true, { w: 50, h: 10 })).toEqual({ width: 200, height: 30 });
    expect(frameSizeMm(spec, false, { w: 50, h: 10 })).toEqual({ width: 100, height: 30 });
  });
});
