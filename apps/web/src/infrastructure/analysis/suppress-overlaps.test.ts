import { describe, expect, it } from "vitest";
import { suppressOverlaps } from "./suppress-overlaps";

describe("suppressOverlaps", () => {
  it("keeps the strongest of faces overlapping by more than 0.3 and every separate face", () => {
    const strong = { x: 0, y: 0, w: 100, h: 100, score: 0.9 };
    const twin = { x: 20, y: 0, w: 100, h: 100, score: 0.8 }; // IoU 80 / 120 = 0.67
    const touching = { x: 60, y: 0, w: 100, h: 100, score: 0.7 }; // IoU 40 / 160 = 0.25 with the strong one
    const apart = { x: 500, y: 500, w: 50, h: 50, score: 0.6 };
    expect(suppressOverlaps([twin, apart, strong, touching])).toEqual([strong, touching, apart]);
  });
});
