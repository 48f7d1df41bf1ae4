import { describe, expect, it } from "vitest";
import { apply, bradford, inverse, multiply, rgbToXyz, xyToXyz, type Mat3 } from "./matrix";

describe("matrix", () => {
  const m: Mat3 = [
    [2, 1, 0],
    [0, 3, 1],
    [1, 0, 4],
  ];

  it("inverts a matrix so that the product is the identity", () => {
    const product = multiply(m, inverse(m));
    product.forEach((row, i) => row.forEach((v, j) => expect(v).toBeCloseTo(i === j ? 1 : 0, 14)));
  });

  it("refuses a singular matrix with the user-facing message", () => {
    expect(() =>
      inverse([
        [1, 2, 3],
        [2, 4, 6],
        [0, 1, 1],
      ]),
    ).toThrow("Ma trận không khả nghịch");
  });

  it("applies rows to a vector and multiplies column by column", () => {
    expect(apply(m, [1, 2, 3])).toEqual([4, 9, 13]);
    expect(multiply(m, m)[0]).toEqual([4, 5, 1]);
  });

  it("maps RGB (1, 1, 1) onto the white and adapts a white to itself as the identity", () => {
    const white = xyToXyz([0.3127, 0.329]);
    const toXyz = rgbToXyz([0.64, 0.33], [0.3, 0.6], [0.15, 0.06], [0.3127, 0.329]);
    apply(toXyz, [1, 1, 1]).forEach((v, i) => expect(v).toBeCloseTo(white[i]!, 14));
    bradford(white, white).forEach((row, i) => row.forEach((v, j) => expect(v).toBeCloseTo(i === j ? 1 : 0, 14)));
  });
});
