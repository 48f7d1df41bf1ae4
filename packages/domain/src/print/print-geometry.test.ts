import { describe, expect, it } from "vitest";
import { foldLinesMm, mmToPx, printJobs, sheetCount, sheetSizeMm, spineWidthMm } from "./print-geometry";

describe("print sheets", () => {
  it.each([
    ["flat", 3, true, 406, 306, 4795, 3614],
    ["sheet", 3, false, 200, 300, 2362, 3543],
    ["sheet", 5, true, 210, 310, 2480, 3661],
  ] as const)(
    "%s binding, %s mm bleed (added %s): %s × %s mm, %s × %s px at 300 DPI",
    (binding, bleedMm, withBleed, w, h, pw, ph) => {
      const sheet = sheetSizeMm({ pageWidthMm: 200, pageHeightMm: 300, binding, bleedMm }, withBleed);
      expect(sheet).toEqual({ width: w, height: h });
      expect([mmToPx(sheet.width, 300), mmToPx(sheet.height, 300)]).toEqual([pw, ph]);
    },
  );

  it("prints a spread per sheet when flat, else its two pages left first", () => {
    expect(sheetCount({ binding: "flat" }, 12)).toBe(12);
    expect(sheetCount({ binding: "sheet" }, 12)).toBe(24);
    expect(printJobs({ binding: "flat" }, [2, 0])).toEqual([
      { spreadIndex: 2, part: "spread" },
      { spreadIndex: 0, part: "spread" },
    ]);
    expect(printJobs({ binding: "sheet" }, [1])).toEqual([
      { spreadIndex: 1, part: "left" },
      { spreadIndex: 1, part: "right" },
    ]);
  });

  it("folds only a whole lay-flat spread, at the spine", () => {
    expect(foldLinesMm({ pageWidthMm: 200, binding: "flat" }, "spread")).toEqual([200]);
    expect(foldLinesMm({ pageWidthMm: 200, binding: "sheet" }, "left")).toEqual([]);
  });

  it("adds the two boards to the book block for the spine", () => {
    expect(spineWidthMm(40, 0.5)).toBe(14);
    expect(spineWidthMm(30, 0.35)).toBe(9);
  });
});
