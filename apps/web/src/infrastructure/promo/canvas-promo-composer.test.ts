import { applyHomography, mockupQuad, unitSquareToQuad, type Point } from "@quilmora/domain";
import { describe, expect, it } from "vitest";
import { triangleTransform } from "./canvas-promo-composer";

const apply = ([a, b, c, d, e, f]: number[], p: Point) => ({
  x: a! * p.x + c! * p.y + e!,
  y: b! * p.x + d! * p.y + f!,
});

describe("triangleTransform", () => {
  it("takes each of a warp cell's source corners exactly onto its mapped corner", () => {
    const m = unitSquareToQuad(mockupQuad("table", 2));
    const cell: [number, number][] = [
      [0.25, 0.5],
      [0.3, 0.5],
      [0.3, 0.5625],
    ];
    const s = cell.map(([u, v]) => ({ x: u * 2200, y: v * 1100 })) as [Point, Point, Point];
    const d = cell.map(([u, v]) => applyHomography(m, u, v)) as [Point, Point, Point];
    const t = triangleTransform(s, d);
    s.forEach((p, i) => {
      expect(apply(t, p).x).toBeCloseTo(d[i]!.x, 9);
      expect(apply(t, p).y).toBeCloseTo(d[i]!.y, 9);
    });
  });

  it("stays finite for a degenerate source triangle", () => {
    const p = { x: 1, y: 1 };
    expect(triangleTransform([p, p, p], [p, { x: 2, y: 2 }, { x: 3, y: 1 }]).every(Number.isFinite)).toBe(true);
  });
});
