import { describe, expect, it } from "vitest";
import { apply } from "./matrix";
import { D50_PCS, SPACES, conversionMatrix, toPcsXyz, toXyz } from "./spaces";

describe("spaces", () => {
  it("gives the well-known sRGB matrix and D50 colorants", () => {
    const m = toXyz(SPACES.srgb);
    expect(m[0][0]).toBeCloseTo(0.4124, 4);
    expect(m[1][1]).toBeCloseTo(0.7152, 4);
    expect(m[2][2]).toBeCloseTo(0.9505, 4);
    const pcs = toPcsXyz(SPACES.srgb);
    expect(pcs[0][0]).toBeCloseTo(0.436, 3);
    expect(pcs[1][0]).toBeCloseTo(0.2225, 4);
    expect(pcs[2][0]).toBeCloseTo(0.0139, 4);
  });

  it("maps each space's white onto the connection-space white", () => {
    for (const space of Object.values(SPACES)) {
      apply(toPcsXyz(space), [1, 1, 1]).forEach((v, i) => expect(v).toBeCloseTo(D50_PCS[i]!, 10));
    }
  });

  it("converts between spaces without adaptation and keeps shared primaries", () => {
    const same = conversionMatrix("adobe-rgb", "adobe-rgb");
    same.forEach((row, i) => row.forEach((v, j) => expect(v).toBeCloseTo(i === j ? 1 : 0, 14)));
    // sRGB and Adobe RGB share red and blue primaries: pure red stays pure red.
    const red = apply(conversionMatrix("srgb", "adobe-rgb"), [1, 0, 0]);
    expect(red[1]).toBeCloseTo(0, 12);
    expect(red[2]).toBeCloseTo(0, 12);
  });
});
