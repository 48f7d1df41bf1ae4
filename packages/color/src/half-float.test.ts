import { describe, expect, it } from "vitest";
import { halfTable, halfToFloat } from "./half-float";

describe("half floats", () => {
  it.each([
    [0x0000, 0],
    [0x3c00, 1],
    [0xc000, -2],
    [0x0001, 2 ** -24],
    [0x03ff, 1023 * 2 ** -24],
    [0x7bff, 65504],
    [0x7c00, Infinity],
    [0xfc00, -Infinity],
  ])("pattern %i decodes", (bits, value) => {
    expect(halfToFloat(bits)).toBe(value);
  });

  it("gives NaN for a non-zero fraction with the top exponent", () => {
    expect(halfToFloat(0x7e00)).toBeNaN();
  });

  it("clamps the shared table to [0, 1] with NaN as 0", () => {
    const t = halfTable();
    expect([t[0x7e00], t[0x7c00], t[0xfc00], t[0xbc00], t[0x4000], t[0x3800]]).toEqual([0, 1, 0, 0, 1, 0.5]);
    expect(halfTable()).toBe(t);
  });
});
