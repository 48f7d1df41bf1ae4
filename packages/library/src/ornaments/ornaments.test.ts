import { describe, expect, it } from "vitest";
import { branch, coord, leaf, ORNAMENTS } from "./ornaments";

describe("ornaments", () => {
  it.each([
    [1.005, "1"],
    [-0.001, "0"],
    [12.3456, "12.35"],
    [-7.1, "-7.1"],
    [40, "40"],
  ])("coord(%d) is %s", (value, written) => {
    expect(coord(value)).toBe(written);
  });

  it("draws a leaf to its tip through the two side controls, then its vein", () => {
    expect(leaf([0, 0], 0, 10, 2)).toBe("M0 0Q4.5 2 10 0Q4.5 -2 0 0M0 0L7.8 0");
  });

  it("boxes a branch by its bend and leaf length", () => {
    expect(branch(4, -6).box).toEqual([-6, -6 - 0.9 * 22, 118, 6 + 1.8 * 22]);
    expect(branch(2, 10, 20).box).toEqual([-6, -18, 118, 46]);
    // 2·pairs side leaves plus the end leaf, each a move, two curves, a move and a line.
    expect(branch(3, -10).d.match(/Q/g)).toHaveLength(2 * 7);
  });

  it("writes every number with at most two decimals", () => {
    for (const [name, ornament] of Object.entries(ORNAMENTS)) {
      const numbers = ornament.d.match(/-?\d+(\.\d+)?/g) ?? [];
      expect(numbers.length, name).toBeGreaterThan(0);
      for (const number of numbers) expect(number, name).toMatch(/^-?\d+(\.\d{1,2})?$/);
    }
    expect(ORNAMENTS.heart.fill).toBe(true);
    expect(ORNAMENTS.laurel.box).toEqual([-4, -6, 56, 112]);
    expect(ORNAMENTS.laurel.d.startsWith(`M${coord(50 + 50 * Math.cos((100 * Math.PI) / 180))} `)).toBe(true);
  });
});
