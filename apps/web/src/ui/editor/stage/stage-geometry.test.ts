import { describe, expect, it } from "vitest";
import { framePx, quickBarPlace, rotatedFrame, stageScale } from "./stage-geometry";

const spec = { pageWidthMm: 300, pageHeightMm: 300, bleedMm: 3 };

describe("stage geometry", () => {
  it("fits the spread with its bleed into the stage less the label margin", () => {
    const scale = stageScale({ width: 1296, height: 800 }, spec, true, 1);
    expect(scale.pxPerMm).toBeCloseTo(1200 / 606);
    expect(scale.spreadWidth).toBeCloseTo(600 * scale.pxPerMm);
    expect(scale.bleedPx).toBeCloseTo(3 * scale.pxPerMm);
  });

  it("gives the bleed's room to the spread when the guides are hidden", () => {
    const shown = stageScale({ width: 1296, height: 700 }, spec, true, 1);
    const hidden = stageScale({ width: 1296, height: 700 }, spec, false, 1);
    expect(hidden.pxPerMm).toBeCloseTo(2);
    expect(hidden.pxPerMm).toBeGreaterThan(shown.pxPerMm);
    expect(hidden.bleedPx).toBe(0);
  });

  it.each([
    ["a tiny stage", { width: 100, height: 100 }, 1],
    ["a far zoom-out", { width: 1296, height: 700 }, 0.05],
  ])("draws %s at 0.2 px per mm rather than at nothing", (_, stage, zoom) => {
    const scale = stageScale(stage, spec, true, zoom);
    expect(scale.pxPerMm).toBe(0.2);
    expect(scale.spreadWidth).toBe(120);
  });

  it("places a right-pane element's frame in px of the spread", () => {
    const element = { x: 10, y: 20, w: 50, h: 30 } as never;
    expect(framePx({ element, ox: 50, ow: 50, h: 40 }, 1000, 500)).toEqual({ x: 550, y: 100, w: 250, h: 200 });
  });

  const area = { width: 1000, height: 500 };
  const bar = { width: 150, height: 40 };
  it.each([
    ["room above", { x: 400, y: 200, w: 200, h: 100 }, { left: 425, top: 120, where: "above" }],
    ["a frame at the top: below", { x: 400, y: 0, w: 200, h: 100 }, { left: 425, top: 106, where: "below" }],
    ["a full-height frame: inside", { x: 0, y: 0, w: 1000, h: 500 }, { left: 425, top: 6, where: "inside" }],
    ["at the left edge: held 36 px out", { x: -100, y: 200, w: 50, h: 100 }, { left: -36, top: 120, where: "above" }],
    ["at the right edge", { x: 990, y: 200, w: 200, h: 100 }, { left: 886, top: 120, where: "above" }],
  ])("places the quick bar with %s", (_, frame, expected) => {
    expect(quickBarPlace(frame, bar, area)).toEqual(expected);
  });

  it("centres the bar over a 45° photo's turned bounds, inside them when there is no room", () => {
    const frame = { x: 400, y: 60, w: 200, h: 200 };
    const bounds = rotatedFrame(frame, 45);
    expect(bounds.w).toBeCloseTo(200 * Math.SQRT2);
    const placed = quickBarPlace(bounds, bar, { width: 1000, height: 300 });
    expect(placed.left + bar.width / 2).toBeCloseTo(500);
    expect(placed).toMatchObject({ where: "inside" });
    expect(placed.top).toBeCloseTo(bounds.y + 6);
  });
});
