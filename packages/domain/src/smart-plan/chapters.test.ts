import { describe, expect, it } from "vitest";
import { photo } from "../testing/album-fixture";
import { allocateSpreads, CHAPTER_DEFAULTS, splitChapters } from "./chapters";

const MINUTE = 60_000;
const at = (minutes: readonly number[]) => minutes.map((m, i) => photo(`p${i}`, { takenAt: m * MINUTE }));
const ranges = (minutes: readonly number[], extra = {}) =>
  splitChapters(at(minutes), { ...CHAPTER_DEFAULTS, ...extra }).map((c) => [c.start, c.end]);

describe("splitChapters", () => {
  it("splits 100 photos a minute apart at the one 45-minute pause", () => {
    const minutes = Array.from({ length: 100 }, (_, i) => i + (i >= 50 ? 44 : 0));
    const chapters = splitChapters(at(minutes), CHAPTER_DEFAULTS);
    expect(chapters).toEqual([
      { start: 0, end: 50, from: 0, to: 49 * MINUTE },
      { start: 50, end: 100, from: 94 * MINUTE, to: 143 * MINUTE },
    ]);
  });

  it.each([
    ["no photos", [], {}, []],
    ["capture times all equal", [5, 5, 5, 5], {}, [[0, 4]]],
    // A lone photo between two long pauses joins the side across the shorter pause.
    [
      "a small chapter merged across its shorter pause",
      [0, 1, 2, 3, 60, 200, 201, 202, 203],
      {},
      [
        [0, 5],
        [5, 9],
      ],
    ],
    ["a small first chapter merged to the right", [0, 100, 101, 102, 103], {}, [[0, 5]]],
    [
      "the shortest pauses removed past maxChapters",
      [0, 1, 2, 100, 101, 102, 140, 141, 142],
      { maxChapters: 2 },
      [
        [0, 3],
        [3, 9],
      ],
    ],
    [
      "a median factor over long shoots",
      [0, 40, 80, 120, 500, 540, 580],
      { minSize: 1 },
      [
        [0, 4],
        [4, 7],
      ],
    ],
  ])("%s", (_name, minutes, extra, expected) => {
    expect(ranges(minutes, extra)).toEqual(expected);
  });
});

describe("allocateSpreads", () => {
  it.each([
    [[10, 5, 1], 8, [5, 2, 1]],
    [[1, 1, 1], 2, [1, 1, 0]],
    [[3, 3], 0, [0, 0]],
    [[], 4, []],
    [[0, 0], 5, [3, 2]],
    [[100, 1, 1, 1], 4, [1, 1, 1, 1]],
    [[97, 1, 1, 1], 10, [7, 1, 1, 1]],
  ])("%j over %s spreads gives %j", (sizes, total, expected) => {
    expect(allocateSpreads(sizes, total)).toEqual(expected);
  });
});
