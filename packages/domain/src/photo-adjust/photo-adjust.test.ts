import { describe, expect, it } from "vitest";
import type { PhotoElement } from "../elements/element-types";
import { photoEl } from "../testing/album-fixture";
import { adjustValue, hasPhotoAdjust, resetAdjustPatch } from "./photo-adjust";

const photo = (extra: Partial<PhotoElement> = {}) => photoEl("e1", "p1", 0, extra) as PhotoElement;

describe("adjustValue", () => {
  it.each([
    ["brightness", {}, 1],
    ["brightness", { brightness: 2 }, 1.3],
    ["brightness", { brightness: 0 }, 0.3],
    ["brightness", { brightness: Number.NaN }, 1],
    ["contrast", {}, 1],
    ["contrast", { contrast: 0.75 }, 0.75],
    ["saturation", { saturation: 0 }, 0],
    ["warmth", {}, 0],
    ["warmth", { warmth: -3 }, -1],
  ] as const)("%s of %j is %d", (key, extra, expected) => {
    expect(adjustValue(photo(extra), key)).toBe(expected);
  });
});

describe("hasPhotoAdjust", () => {
  it.each([
    ["nothing stored but brightness 1", {}, false],
    ["brightness 2, read as 1.3", { brightness: 2 }, true],
    ["an explicit default contrast", { contrast: 1 }, false],
    ["a little warmth", { warmth: 0.05 }, true],
    ["grey", { grayscale: true }, true],
    ["blur", { blur: 2 }, true],
  ])("%s: %s", (_name, extra, expected) => {
    expect(hasPhotoAdjust(photo(extra))).toBe(expected);
  });

  it("is off after the reset patch", () => {
    const adjusted = photo({ blur: 3, grayscale: true, saturation: 0, warmth: 1, contrast: 0.5, brightness: 0.3 });
    expect(hasPhotoAdjust({ ...adjusted, ...resetAdjustPatch() })).toBe(false);
  });
});
