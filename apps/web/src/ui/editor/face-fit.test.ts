import type { Album, PhotoAnalysis, PhotoRef } from "@quilmora/domain";
import { describe, expect, it } from "vitest";
import { pendingFaceResults } from "./face-fit";

const face = { x: 0.4, y: 0.3, w: 0.2, h: 0.2, s: 0.9 };
const result = (v: number, faces?: PhotoAnalysis["faces"]): PhotoAnalysis => ({
  v,
  hash: "0".repeat(16),
  sharp: 1,
  ...(faces ? { faces } : {}),
});

describe("pendingFaceResults", () => {
  it.each([
    ["a photo without analysis", undefined, result(2, []), true],
    ["a result that found faces the stored one lacks", result(2, []), result(2, [face]), true],
    ["a result of another analysis version", result(1, [face]), result(2, [face]), true],
    ["a photo that already holds the same result", result(2, [face]), result(2, [face]), false],
    ["a stored face list and a result without faces", result(2, [face]), result(2, []), false],
  ])("takes %s: %s", (_, stored, found, pending) => {
    const photo: PhotoRef = {
      id: "p",
      width: 10,
      height: 10,
      takenAt: 1,
      name: "p.jpg",
      ...(stored ? { analysis: stored } : {}),
    };
    const album = { photos: [photo] } as unknown as Album;
    expect(pendingFaceResults(album, new Map([["p", found]])).has("p")).toBe(pending);
  });

  it("ignores photos without a result", () => {
    const album = { photos: [{ id: "q", width: 1, height: 1, takenAt: 1, name: "q" }] } as unknown as Album;
    expect(pendingFaceResults(album, new Map([["p", result(2)]])).size).toBe(0);
  });
});
