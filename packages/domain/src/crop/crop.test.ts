import { describe, expect, it } from "vitest";
import {
  cropOverflow,
  flipPhotoPatch,
  frameAspect,
  orientedAspect,
  panCrop,
  quarterTurns,
  rotatePhotoPatch,
  zoomCrop,
} from "./crop";

describe("frameAspect and cropOverflow", () => {
  it("turns a percent size into the slot's real shape", () => {
    expect(frameAspect(30, 20, 1.5)).toBe(2.25);
    expect(frameAspect(30, 0, 1.5)).toBe(1);
  });

  it.each([
    ["a 3:2 photo in a square slot", 1.5, 1, 1, { x: 0.5, y: 0 }],
    ["the same at zoom 2", 1.5, 1, 2, { x: 2, y: 1 }],
    ["a zoom below 1 counts as 1", 1.5, 1, 0.5, { x: 0.5, y: 0 }],
    ["a portrait photo in a wide slot", 0.5, 2, 1, { x: 0, y: 3 }],
    ["no photo shape", 0, 1, 1, { x: 0, y: 0 }],
    ["no slot shape", 1.5, Number.NaN, 1, { x: 0, y: 0 }],
  ])("%s", (_name, photo, frame, zoom, expected) => {
    expect(cropOverflow(photo, frame, zoom)).toEqual(expected);
  });
});

describe("panCrop", () => {
  const square = cropOverflow(1.5, 1, 1);
  const crop = { x: 50, y: 40, zoom: 1 };

  it.each([
    ["right arrow lowers x by 2", 0.01, 0, { x: 48, y: 40, zoom: 1 }],
    ["up changes nothing where the photo fits exactly", 0, -0.01, crop],
    ["a drag far to the left stops at 100", -5, 0, { x: 100, y: 40, zoom: 1 }],
    ["a drag far to the right stops at 0", 5, 0, { x: 0, y: 40, zoom: 1 }],
    ["a third of a percent rounds to 3 decimals", 0.001 / 3, 0, { x: 49.933, y: 40, zoom: 1 }],
  ])("%s", (_name, dx, dy, expected) => {
    expect(panCrop(crop, dx, dy, square)).toEqual(expected);
  });
});

describe("zoomCrop", () => {
  it.each([
    [2.9, 1.05, 3],
    [1, 1 / 1.05, 1],
    [1.5, 1.05, 1.575],
    [2, 1 / 1.05, 1.905],
  ])("zoom %d by %d gives %d", (zoom, factor, expected) => {
    expect(zoomCrop({ x: 10, y: 20, zoom }, factor)).toEqual({ x: 10, y: 20, zoom: expected });
  });
});

describe("quarter turns and mirroring", () => {
  it.each([
    [-1, 3],
    [5.4, 1],
    [3.5, 0],
    [2, 2],
    [undefined, 0],
    [Number.NaN, 0],
    [Number.POSITIVE_INFINITY, 0],
  ])("quarterTurns(%s) is %d", (r, expected) => {
    expect(quarterTurns(r)).toBe(expected);
  });

  it.each([
    ["no turn", 0, 1.5],
    ["a quarter turn", 1, 2 / 3],
    ["half a turn", 2, 1.5],
    ["a turn of -1", -1, 2 / 3],
  ])("orientedAspect with %s", (_name, turns, aspect) => {
    expect(orientedAspect({ width: 6000, height: 4000 }, turns)).toBeCloseTo(aspect, 12);
  });

  it("gives 1 for a photo without height", () => {
    expect(orientedAspect({ width: 6000, height: 0 }, 0)).toBe(1);
    expect(orientedAspect({ width: 0, height: 4000 }, 1)).toBe(1);
  });

  it.each([
    ["a plain photo", { crop: { x: 10, y: 40, zoom: 1.4 } }, { rotate90: 1, crop: { x: 60, y: 10, zoom: 1.4 } }],
    [
      "a mirrored photo",
      { flipX: true, crop: { x: 10, y: 40, zoom: 1 } },
      { rotate90: 3, crop: { x: 60, y: 10, zoom: 1 } },
    ],
    [
      "the last quarter",
      { rotate90: 3 as const, crop: { x: 0, y: 0, zoom: 1 } },
      { rotate90: 0, crop: { x: 100, y: 0, zoom: 1 } },
    ],
    ["an overhanging focus", { crop: { x: 130, y: -20, zoom: 1 } }, { rotate90: 1, crop: { x: 100, y: 100, zoom: 1 } }],
  ])("rotatePhotoPatch of %s", (_name, element, expected) => {
    expect(rotatePhotoPatch(element)).toEqual(expected);
  });

  it("turns back to the start after four quarter turns", () => {
    let element = { rotate90: 0 as const, flipX: true, crop: { x: 12.5, y: 70, zoom: 2 } };
    for (let i = 0; i < 4; i++) element = { ...element, ...rotatePhotoPatch(element) } as typeof element;
    expect(element).toEqual({ rotate90: 0, flipX: true, crop: { x: 12.5, y: 70, zoom: 2 } });
  });

  it("restores the element after two flips", () => {
    const element = { flipX: false, crop: { x: 12.345, y: 70, zoom: 2 } };
    const once = flipPhotoPatch(element);
    expect(once).toEqual({ flipX: true, crop: { x: 87.655, y: 70, zoom: 2 } });
    expect(flipPhotoPatch(once)).toEqual(element);
  });
});
