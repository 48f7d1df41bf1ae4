import { describe, expect, it } from "vitest";
import { mmToPx, sheetSizeMm } from "./print-geometry";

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
});
