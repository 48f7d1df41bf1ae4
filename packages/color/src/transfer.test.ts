import { describe, expect, it } from "vitest";
import { decode, encode, type Transfer } from "./transfer";

const SRGB: Transfer = { kind: "srgb" };
const ADOBE: Transfer = { kind: "gamma", gamma: 563 / 256 };

describe("transfer curves", () => {
  it.each([
    ["gamma below zero gives 0", () => decode(ADOBE, -0.5), 0],
    ["gamma at zero", () => decode(ADOBE, 0), 0],
    ["sRGB continues its linear segment below zero", () => decode(SRGB, -0.1292), -0.01],
    ["sRGB at the knee", () => decode(SRGB, 0.04045), 0.04045 / 12.92],
    ["sRGB white", () => decode(SRGB, 1), 1],
    ["encode clamps below", () => encode(SRGB, -1), 0],
    ["encode clamps above", () => encode(ADOBE, 2), 1],
    ["sRGB linear segment", () => encode(SRGB, 0.001), 0.01292],
  ])("%s", (_name, run, expected) => {
    expect(run()).toBeCloseTo(expected, 12);
  });

  it("encode inverts decode over the whole range", () => {
    for (const t of [SRGB, ADOBE]) {
      for (let i = 0; i <= 255; i++) expect(encode(t, decode(t, i / 255))).toBeCloseTo(i / 255, 12);
    }
  });
});
