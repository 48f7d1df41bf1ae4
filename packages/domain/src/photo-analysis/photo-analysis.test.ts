import { describe, expect, it } from "vitest";
import type { PhotoAnalysis } from "../album/album-types";
import { album, photo } from "../testing/album-fixture";
import {
  analysisNeeds,
  dHash,
  focusScore,
  grayFromRgba,
  hammingHex,
  photosNeedingAnalysis,
  resizeGray,
  toFaceBoxes,
  withPhotoAnalysis,
  type RawFace,
} from "./photo-analysis";

/** A grey image from a function of the pixel position. */
const image = (w: number, h: number, value: (x: number, y: number) => number) =>
  Float64Array.from({ length: w * h }, (_, i) => value(i % w, Math.floor(i / w)));

describe("grey, resizing and the difference hash", () => {
  it("takes BT.601 luma as a real number", () => {
    expect([...grayFromRgba([255, 0, 0, 255, 0, 255, 0, 0, 0, 0, 255, 9, 10, 20, 30, 255])]).toEqual([
      76.245, 149.685, 29.07, 18.15,
    ]);
  });

  it("averages by overlap, fractional cells included", () => {
    expect([...resizeGray([0, 3, 6], 3, 1, 2, 1)]).toEqual([1, 5]);
    expect([...resizeGray([2, 4, 6, 8], 2, 2, 1, 1)]).toEqual([5]);
  });

  it("hashes a flat image to zeros and reads the bits row by row, most significant first", () => {
    expect(
      dHash(
        image(40, 30, () => 128),
        40,
        30,
      ),
    ).toBe("0000000000000000");
    expect(
      dHash(
        image(256, 171, () => 200.123),
        256,
        171,
      ),
    ).toBe("0000000000000000");
    // A 9 x 8 image is its own resize: only the first pair of the first row gets brighter.
    expect(
      dHash(
        image(9, 8, (x, y) => (y === 0 && x === 1 ? 200 : 100)),
        9,
        8,
      ),
    ).toBe("8000000000000000");
    expect(
      dHash(
        image(9, 8, (x, y) => (y === 7 && x === 8 ? 200 : 100)),
        9,
        8,
      ),
    ).toBe("0000000000000001");
    expect(
      dHash(
        image(90, 80, (x) => x),
        90,
        80,
      ),
    ).toBe("ffffffffffffffff");
  });

  it.each([
    ["0000000000000000", "0000000000000000", 0],
    ["f000000000000000", "0000000000000000", 4],
    ["0000000000000001", "0000000000000003", 1],
    ["ffffffffffffffff", "0000000000000000", 64],
    ["00", "0000000000000000", 64],
  ])("hammingHex(%s, %s) = %i", (a, b, bits) => {
    expect(hammingHex(a, b)).toBe(bits);
  });
});

describe("focusScore", () => {
  const checker = (x: number, y: number) => ((x + y) % 2 ? 255 : 0);

  it("is 0 below 3 pixels a side and for a flat image", () => {
    expect(focusScore(image(2, 50, checker), 2, 50)).toBe(0);
    expect(
      focusScore(
        image(64, 64, () => 77),
        64,
        64,
      ),
    ).toBe(0);
  });

  it("scores by the sharpest tenth of the blocks, so a blurred background does not lower it", () => {
    // 34 x 18: two blocks of 16 x 16 interior pixels; the sharpest one decides.
    const sharp = focusScore(image(34, 18, checker), 34, 18);
    const half = focusScore(
      image(34, 18, (x, y) => (x < 18 ? checker(x, y) : 128)),
      34,
      18,
    );
    expect(sharp).toBeGreaterThan(0);
    expect(half).toBe(sharp);
    expect(
      focusScore(
        image(34, 18, (x) => x * 4),
        34,
        18,
      ),
    ).toBeLessThan(sharp);
  });

  it("rounds to one decimal", () => {
    const score = focusScore(
      image(50, 50, (x, y) => (x * 7 + y * 13) % 11),
      50,
      50,
    );
    expect(Math.round(score * 10) / 10).toBe(score);
  });
});

describe("toFaceBoxes", () => {
  const face = (extra: Partial<RawFace>): RawFace => ({ x: 100, y: 100, w: 50, h: 50, score: 0.9, ...extra });

  it.each<[string, Partial<RawFace>, boolean]>([
    ["score 0.54", { score: 0.54 }, false],
    ["score 0.55", { score: 0.55 }, true],
    ["0.02 of the width", { w: 20, h: 20 }, false],
    ["twice as high as wide", { w: 50, h: 100 }, true],
    ["three times as high as wide", { w: 40, h: 120 }, false],
    ["three times as wide as high", { w: 120, h: 40 }, false],
    ["no height", { h: 0 }, false],
    ["a score that is not a number", { score: Number.NaN }, false],
    ["a size that is not finite", { w: Number.POSITIVE_INFINITY }, false],
  ])("%s: kept %s", (_, extra, kept) => {
    expect(toFaceBoxes([face(extra)], 1000, 1000)).toHaveLength(kept ? 1 : 0);
  });

  it("clips to the image, rounds to 4 and 2 decimals, and sorts the largest first", () => {
    const raw = [
      face({ x: -30, y: 950, w: 100, h: 100, score: 0.876 }),
      face({ x: 123.456, y: 10, w: 60, h: 70, score: 0.6 }),
    ];
    expect(toFaceBoxes(raw, 1000, 1000)).toEqual([
      { x: 0.1235, y: 0.01, w: 0.06, h: 0.07, s: 0.6 },
      { x: 0, y: 0.95, w: 0.07, h: 0.05, s: 0.88 },
    ]);
  });

  it("keeps the twelve largest of thirteen and nothing for an image without size", () => {
    const faces = Array.from({ length: 13 }, (_, i) => face({ x: i * 70, w: 40 + i, h: 40 + i }));
    const boxes = toFaceBoxes(faces, 1000, 1000);
    expect(boxes).toHaveLength(12);
    expect(boxes.map((box) => box.w)).toEqual(Array.from({ length: 12 }, (_, i) => (52 - i) / 1000));
    expect(toFaceBoxes(faces, 0, 1000)).toEqual([]);
  });
});

describe("analysis needs and merging", () => {
  const current: PhotoAnalysis = { v: 2, hash: "0123456789abcdef", sharp: 10 };

  it.each<[string, PhotoAnalysis | undefined, { look: boolean; faces: boolean }]>([
    ["no analysis", undefined, { look: true, faces: true }],
    ["version 1 with faces", { ...current, v: 1, faces: [] }, { look: true, faces: false }],
    ["current without faces", current, { look: false, faces: true }],
    ["current, searched", { ...current, faces: [] }, { look: false, faces: false }],
  ])("%s", (_, analysis, needs) => {
    const ref = photo("p", analysis ? { analysis } : {});
    expect(analysisNeeds(ref)).toEqual(needs);
    expect(photosNeedingAnalysis([ref])).toHaveLength(needs.look || needs.faces ? 1 : 0);
  });

  it("keeps earlier faces and palette when the new result has none", () => {
    const faces = [{ x: 0.1, y: 0.1, w: 0.2, h: 0.2, s: 0.9 }];
    const before = album({
      photos: [photo("p1", { analysis: { ...current, faces, palette: ["#112233"] } }), photo("p2")],
    });
    const after = withPhotoAnalysis(
      before,
      new Map([
        ["p1", { v: 2, hash: "ffffffffffffffff", sharp: 3, palette: [] }],
        ["p2", { v: 2, hash: "0000000000000000", sharp: 1, faces: [], palette: ["#445566"] }],
      ]),
    );
    expect(after.photos.map((p) => p.analysis)).toEqual([
      { v: 2, hash: "ffffffffffffffff", sharp: 3, faces, palette: ["#112233"] },
      { v: 2, hash: "0000000000000000", sharp: 1, faces: [], palette: ["#445566"] },
    ]);
    expect(after.photos[2]).toBe(before.photos[2]);
  });

  it("gives the same album for no results or no matching photo", () => {
    const before = album();
    expect(withPhotoAnalysis(before, new Map())).toBe(before);
    expect(withPhotoAnalysis(before, new Map([["elsewhere", current]]))).toBe(before);
  });
});
