import { describe, expect, it } from "vitest";
import { eighthScale, fitLong } from "./process-photo";

describe("preview sizes", () => {
  it.each([
    [{ width: 4000, height: 6000 }, 1600, { width: 1067, height: 1600 }],
    [{ width: 1067, height: 1600 }, 512, { width: 341, height: 512 }],
    [{ width: 1200, height: 800 }, 1600, { width: 1200, height: 800 }],
    [{ width: 1200, height: 800 }, 512, { width: 512, height: 341 }],
    [{ width: 1, height: 5000 }, 1600, { width: 1, height: 1600 }],
    [{ width: 1, height: 1600 }, 512, { width: 1, height: 512 }],
  ])("%j fitted to %i is %j", (size, side, fitted) => {
    expect(fitLong(size, side)).toEqual(fitted);
  });

  it.each([
    // 6000 x 4000 stored, 1600 x 1067 wanted: 3/8 is the smallest eighth not below it.
    [
      { width: 6000, height: 4000 },
      { width: 1600, height: 1067 },
      { width: 2250, height: 1500 },
    ],
    [
      { width: 4000, height: 6000 },
      { width: 1067, height: 1600 },
      { width: 1500, height: 2250 },
    ],
    [
      { width: 1600, height: 1200 },
      { width: 1600, height: 1200 },
      { width: 1600, height: 1200 },
    ],
    [
      { width: 1601, height: 3 },
      { width: 1600, height: 3 },
      { width: 1601, height: 3 },
    ],
    [
      { width: 12_800, height: 8_533 },
      { width: 1600, height: 1067 },
      { width: 1600, height: 1067 },
    ],
  ])("decodes %j at %j as %j", (stored, wanted, decoded) => {
    expect(eighthScale(stored, wanted)).toEqual(decoded);
  });
});
