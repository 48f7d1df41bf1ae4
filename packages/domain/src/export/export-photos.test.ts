import { describe, expect, it } from "vitest";
import { album, pane, photoEl, spread, textEl } from "../testing/album-fixture";
import { exportPhotoOrder, photoIdsOfPart } from "./export-photos";

const spec = { pageWidthMm: 300, pageHeightMm: 200 };

describe("photoIdsOfPart", () => {
  const s = spread(
    "s",
    pane("full", "full", [
      photoEl("left", "a", 0, { x: 5, w: 40 }),
      photoEl("right", "b", 0, { x: 55, w: 40 }),
      // Ends 10 mm before the gutter, but rotated its reach crosses it.
      photoEl("turned", "c", 0, { x: 30, w: 18.33, h: 20, rotation: 10 }),
      textEl("masked", { x: 60, w: 20, maskPhotoId: "d" }),
      photoEl("empty", null, 0, { x: 0, w: 100 }),
      photoEl("again", "a", 0, { x: 60, w: 10 }),
    ]),
  );

  it.each([
    ["spread", ["a", "b", "c", "d", "a"]],
    ["left", ["a", "c"]],
    ["right", ["b", "c", "d", "a"]],
  ] as const)("the %s keeps use order and repeats", (part, ids) => {
    expect(photoIdsOfPart(s, spec, part)).toEqual(ids);
  });

  it("places a right pane's elements on the right page", () => {
    const split = spread("s", pane("l", "left", [photoEl("x", "a")]), pane("r", "right", [photoEl("y", "b")]));
    expect(photoIdsOfPart(split, spec, "left")).toEqual(["a"]);
    expect(photoIdsOfPart(split, spec, "right")).toEqual(["b"]);
  });
});

describe("exportPhotoOrder", () => {
  it("lists each photo once in first-use order and skips missing spreads", () => {
    const a = album();
    const jobs = [
      { spreadIndex: 1, part: "spread" },
      { spreadIndex: 9, part: "spread" },
      { spreadIndex: 0, part: "spread" },
      { spreadIndex: 1, part: "spread" },
    ] as const;
    expect(exportPhotoOrder(a, jobs)).toEqual(["p2", "p1"]);
  });
});
