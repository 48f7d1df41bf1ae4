import { describe, expect, it } from "vitest";
import { chapterRanges } from "./chapter-range";

/** Local time, so the cases read the same in every time zone. */
const at = (day: number, hour: number, minute: number) => new Date(2026, 9, day, hour, minute).getTime();

describe("chapterRanges", () => {
  it.each([
    ["one day: times only", [[at(20, 9, 5), at(20, 11, 40)]], ["09:05–11:40"]],
    ["photos within one minute: a single time", [[at(20, 10, 0), at(20, 10, 0)]], ["10:00"]],
    [
      "several days: the day before each start, and before an end on another day",
      [
        [at(20, 10, 0), at(20, 10, 2)],
        [at(20, 23, 10), at(21, 0, 40)],
      ],
      ["20/10 10:00–10:02", "20/10 23:10–21/10 00:40"],
    ],
    [
      "several days, one minute: the start alone",
      [
        [at(20, 10, 0), at(20, 10, 0)],
        [at(22, 8, 0), at(22, 9, 0)],
      ],
      ["20/10 10:00", "22/10 08:00–09:00"],
    ],
  ])("%s", (_name, chapters, expected) => {
    const list = chapters.map(([from, to]) => ({ from: from!, to: to! }));
    expect(chapterRanges(list, "vi")).toEqual(expected);
    expect(chapterRanges(list, "en")).toEqual(expected);
  });

  it("gives nothing for no chapters", () => {
    expect(chapterRanges([], "vi")).toEqual([]);
  });
});
