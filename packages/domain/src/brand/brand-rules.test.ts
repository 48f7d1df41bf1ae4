import { describe, expect, it } from "vitest";
import {
  clampBrandOptions,
  DEFAULT_BRAND_OPTIONS,
  effectiveBrandSource,
  placeBrandMarks,
  withBrandStyle,
  type BrandBox,
  type StudioBrandOptions,
} from "./brand-rules";

const options = (extra: Partial<StudioBrandOptions> = {}): StudioBrandOptions => ({
  ...DEFAULT_BRAND_OPTIONS,
  ...extra,
});

const rounded = (box: BrandBox) => ({
  x: Math.round(box.x),
  y: Math.round(box.y),
  w: Math.round(box.w),
  h: Math.round(box.h),
  rotationDeg: box.rotationDeg,
});

describe("placeBrandMarks", () => {
  const image = { width: 1000, height: 600 };

  it.each<[string, number, Partial<StudioBrandOptions>, BrandBox]>([
    [
      "a wide logo at the bottom right, margin 3 % of the short side",
      2,
      {},
      { x: 842, y: 512, w: 140, h: 70, rotationDeg: 0 },
    ],
    ["a tall logo keeps the size on its long side", 1 / 3, {}, { x: 935, y: 442, w: 47, h: 140, rotationDeg: 0 }],
    ["the top left corner", 2, { position: "top-left" }, { x: 18, y: 18, w: 140, h: 70, rotationDeg: 0 }],
    ["the centre", 2, { position: "center" }, { x: 430, y: 265, w: 140, h: 70, rotationDeg: 0 }],
    [
      "a faint mark is centred without margin",
      2,
      { style: "faint", sizePct: 55, position: "top-left" },
      { x: 225, y: 163, w: 550, h: 275, rotationDeg: 0 },
    ],
  ])("%s", (_name, aspect, extra, expected) => {
    const boxes = placeBrandMarks(image, aspect, options(extra));
    expect(boxes.map(rounded)).toEqual([expected]);
  });

  it("shrinks a large mark on a low image to fit inside the margins", () => {
    const [box] = placeBrandMarks({ width: 1000, height: 300 }, 2, options({ sizePct: 70, marginPct: 15 }));
    expect(box).toMatchObject({ w: 420, h: 210, x: 535, y: 45 });
  });

  it.each([
    ["no width", { width: 0, height: 600 }, 2],
    ["an infinite height", { width: 1000, height: Infinity }, 2],
    ["no aspect", image, 0],
    ["an unmeasurable aspect", image, Number.NaN],
  ])("places nothing for %s", (_name, size, aspect) => {
    expect(placeBrandMarks(size, aspect, options())).toEqual([]);
  });

  it.each([
    ["a tiny name on a large image", { width: 6000, height: 4000 }, 4, 3],
    ["a square logo at the tile preset", image, 1, 22],
  ])("tiles %s with about 400 marks at most, none of the corners bare", (_name, size, aspect, sizePct) => {
    const boxes = placeBrandMarks(size, aspect, options({ style: "tile", sizePct }));
    expect(boxes.length).toBeGreaterThan(4);
    expect(boxes.length).toBeLessThanOrEqual(420);
    expect(boxes.every((box) => box.rotationDeg === -30)).toBe(true);
    expect(Math.round(boxes[0]!.w)).toBe(Math.round((sizePct / 100) * size.width));
    const centres = boxes.map((box) => ({ x: box.x + box.w / 2, y: box.y + box.h / 2 }));
    const quarter = { w: size.width / 4, h: size.height / 4 };
    for (const [cx, cy] of [
      [0, 0],
      [1, 0],
      [0, 1],
      [1, 1],
    ] as const) {
      const left = cx * (size.width - quarter.w);
      const top = cy * (size.height - quarter.h);
      const inCorner = centres.filter(
        (c) => c.x >= left && c.x <= left + quarter.w && c.y >= top && c.y <= top + quarter.h,
      );
      expect(inCorner.length, `corner ${cx},${cy}`).toBeGreaterThan(0);
    }
  });
});

describe("clampBrandOptions", () => {
  it("reads stored size 2, opacity 120 and margin 2.3 as 3, 100 and 2.5", () => {
    const clamped = clampBrandOptions(options({ sizePct: 2, opacityPct: 120, marginPct: 2.3 }));
    expect(clamped).toMatchObject({ sizePct: 3, opacityPct: 100, marginPct: 2.5 });
  });

  it("rounds within the limits, takes the lower limit for numbers that are not finite, and cuts the text", () => {
    const clamped = clampBrandOptions(
      options({ sizePct: 14.6, opacityPct: Number.NaN, marginPct: 40, text: "Hoa Studio ".repeat(10) }),
    );
    expect(clamped).toMatchObject({ sizePct: 15, opacityPct: 5, marginPct: 15 });
    expect(clamped.text).toHaveLength(60);
  });

  it("returns the same options when they are within the limits", () => {
    const fine = options({ text: "Hoa Studio" });
    expect(clampBrandOptions(fine)).toBe(fine);
  });
});

describe("style and source", () => {
  it("applies the chosen style's size and opacity and keeps the rest", () => {
    expect(withBrandStyle(options({ text: "Hoa", marginPct: 5 }), "faint")).toMatchObject({
      style: "faint",
      sizePct: 55,
      opacityPct: 22,
      text: "Hoa",
      marginPct: 5,
    });
  });

  it.each([
    ["logo", "Hoa", true, "logo"],
    ["logo", "Hoa", false, "text"],
    ["logo", "   ", false, null],
    ["text", "Hoa", true, "text"],
    ["text", "", true, null],
  ] as const)("source %s, text %j, logo %s → %s", (source, text, hasLogo, expected) => {
    expect(effectiveBrandSource(options({ source, text }), hasLogo)).toBe(expected);
  });
});
