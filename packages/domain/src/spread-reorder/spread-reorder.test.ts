import { describe, expect, it } from "vitest";
import { edgeScrollSpeed, insertIndexAt, isRealMove, moveTarget, orderAfterMove } from "./spread-reorder";

const ids = Array.from({ length: 10 }, (_, index) => `s${index}`);

describe("spread reorder", () => {
  it.each([
    // from, before, target, real
    [3, 3, 3, false],
    [3, 4, 3, false],
    [3, 5, 4, true],
    [3, 0, 0, true],
    [0, 10, 9, true],
    [9, 10, 9, false],
    [9, 9, 9, false],
  ])("spread %i inserted before %i lands at %i (moves: %s)", (from, before, target, real) => {
    expect(moveTarget(from, before)).toBe(target);
    expect(isRealMove(from, before)).toBe(real);
  });

  it("keeps the edited spread's id current after dragging the first spread to the end", () => {
    const order = orderAfterMove(ids, "s0", moveTarget(0, 10));
    expect(order).toEqual([...ids.slice(1), "s0"]);
    expect(order.indexOf("s4")).toBe(3);
    expect(orderAfterMove(ids, "s4", moveTarget(4, 0)).indexOf("s4")).toBe(0);
  });

  it("finds the insertion point from the items' centres", () => {
    const centres = [70, 220, 370];
    expect(insertIndexAt(centres, 10)).toBe(0);
    expect(insertIndexAt(centres, 70)).toBe(1);
    expect(insertIndexAt(centres, 300)).toBe(2);
    expect(insertIndexAt(centres, 900)).toBe(3);
    expect(insertIndexAt([], 5)).toBe(0);
  });

  it.each([
    ["28 px inside the left edge", 128, -9],
    ["at the left edge", 100, -18],
    ["beyond the left edge", 40, -18],
    ["just outside the left zone", 156, 0],
    ["in the middle", 400, 0],
    ["28 px inside the right edge", 672, 9],
    ["beyond the right edge", 900, 18],
  ])("edge scrolling %s", (_case, x, speed) => {
    expect(edgeScrollSpeed(x, 100, 700)).toBe(speed);
  });
});
