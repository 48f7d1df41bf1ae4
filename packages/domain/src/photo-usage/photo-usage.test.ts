import { describe, expect, it } from "vitest";
import { album, pane, photoEl, spread, textEl } from "../testing/album-fixture";
import { pagesOfSpread, photoUsage, photoUseCounts, spreadsUsingPhoto } from "./photo-usage";

describe("photo usage", () => {
  const value = album({
    spreads: [
      spread("a", pane("a1", "full", [photoEl("x", "p1"), textEl("t", { maskPhotoId: "p1" })])),
      spread("b", pane("b1", "full", [photoEl("y", "p2"), photoEl("z", null)])),
      spread("c", pane("c1", "full", [photoEl("w", "p1")])),
    ],
  });

  it("counts photo elements and letter masks of the spreads, nothing for no album", () => {
    expect([...photoUseCounts(value)]).toEqual([
      ["p1", 3],
      ["p2", 1],
    ]);
    expect(photoUseCounts(null).size).toBe(0);
  });

  it("lists the spreads showing a photo, leaving out the one being edited", () => {
    expect(spreadsUsingPhoto(value, "p1")).toEqual([0, 2]);
    expect(spreadsUsingPhoto(value, "p1", 2)).toEqual([0]);
  });

  it("tells the spreads and the cover that show a photo, masks included", () => {
    const withCover = {
      ...value,
      cover: {
        kind: "photo" as const,
        spread: spread("cv", pane("cvp", "full", [textEl("ct", { maskPhotoId: "p2" })])),
        leafThicknessMm: 0.5,
        wrapMm: 15,
        basis: { pageWidthMm: 300, pageHeightMm: 200, spineMm: 10, wrapMm: 15 },
      },
    };
    expect(photoUsage(withCover, "p1")).toEqual({ spreads: [0, 2], cover: false });
    expect(photoUsage(withCover, "p2")).toEqual({ spreads: [1], cover: true });
    expect(photoUsage(value, "p9")).toEqual({ spreads: [], cover: false });
    expect([pagesOfSpread(0), pagesOfSpread(3)]).toEqual([
      [1, 2],
      [7, 8],
    ]);
  });
});
