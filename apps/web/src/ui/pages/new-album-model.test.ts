import { describe, expect, it } from "vitest";
import { readCm, shapeSize, sheetSummary, startChoice, stepCm } from "./new-album-model";
import type { AlbumChoice } from "./new-album-model";

const choice = (extra: Partial<AlbumChoice>): AlbumChoice => ({ ...startChoice(null), ...extra });

describe("the new album's sheet summary", () => {
  it.each([
    ["flat", "std", "vi", "40,6 × 30,6 cm", "4.795 × 3.614 px", 3],
    ["flat", "std", "en", "40.6 × 30.6 cm", "4,795 × 3,614 px", 3],
    ["sheet", "none", "en", "20 × 30 cm", "2,362 × 3,543 px", 0],
    ["sheet", "wide", "vi", "21 × 31 cm", "2.480 × 3.661 px", 5],
  ] as const)("%s binding, %s bleed, in %s: %s, %s", (binding, preset, lang, sheetCm, pixels, bleedMm) => {
    expect(sheetSummary(choice({ binding, preset }), lang)).toEqual({ bleedMm, sheetCm, pixels });
  });

  it("shows at most one decimal for a custom size", () => {
    expect(sheetSummary(choice({ widthCm: 12.55, heightCm: 20, binding: "sheet", preset: "none" }), "en").sheetCm).toBe(
      "12.6 × 20 cm",
    );
  });
});

describe("sizes", () => {
  it("starts on portrait 20 × 30, lay-flat, 3 mm bleed", () => {
    expect(startChoice(null)).toEqual({ shape: "portrait", widthCm: 20, heightCm: 30, binding: "flat", preset: "std" });
  });

  it.each([
    ["square", 25, 25],
    ["landscape", 30, 20],
    ["portrait", 20, 30],
  ] as const)("the %s shape starts at %s × %s", (shape, widthCm, heightCm) => {
    expect(shapeSize(shape)).toEqual({ widthCm, heightCm });
  });

  it.each([
    ["100", 80],
    ["", 5],
    ["abc", 5],
    ["12.5", 12.5],
    ["7,5", 7.5],
    [" 12,5 ", 12.5],
    ["1,000", 5],
    ["7,5,1", 5],
    ["3", 5],
    ["Infinity", 5],
  ])("reads %j as %s cm", (text, cm) => {
    expect(readCm(text)).toBe(cm);
  });

  it.each([
    [12.5, 1, 13],
    [12.5, -1, 12],
    [20, 1, 21],
    [7.5, 1, 10],
    [60, 1, 60],
    [80, -1, 60],
  ] as const)("steps %s cm by %s to %s cm", (cm, direction, next) => {
    expect(stepCm(cm, direction)).toBe(next);
  });
});
