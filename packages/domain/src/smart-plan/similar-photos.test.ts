import { describe, expect, it } from "vitest";
import type { PhotoRef } from "../album/album-types";
import { photo } from "../testing/album-fixture";
import {
  comparePhotoQuality,
  groupIndex,
  groupKeepers,
  pickRepresentatives,
  separateSimilar,
  similarGroups,
} from "./similar-photos";

const T0 = 1_700_000_000_000;

/** A 64-bit hash with the bits from `from` up to but excluding `to` set. */
function hash(from: number, to: number): string {
  let bits = 0n;
  for (let bit = from; bit < to; bit++) bits |= 1n << BigInt(bit);
  return bits.toString(16).padStart(16, "0");
}

const shot = (id: string, seconds: number, bits: string, extra: Partial<PhotoRef> = {}) =>
  photo(id, { takenAt: T0 + seconds * 1000, analysis: { v: 2, hash: bits, sharp: 10 }, ...extra });

const ids = (list: readonly (readonly PhotoRef[])[]) => list.map((group) => group.map((p) => p.id));

describe("similarGroups", () => {
  it.each([
    [
      "three bursts 5 s and 18 bits apart join, transitively",
      [0, 5, 10],
      [hash(0, 0), hash(0, 18), hash(18, 36)],
      [["a", "b", "c"]],
    ],
    ["two shots 45 s and 18 bits apart stay apart", [0, 45], [hash(0, 0), hash(0, 18)], []],
    ["two shots 45 s and 14 bits apart join", [0, 45], [hash(0, 0), hash(0, 14)], [["a", "b"]]],
    ["the same picture 61 s later stays apart", [0, 61], [hash(0, 0), hash(0, 0)], []],
  ])("%s", (_name, seconds, hashes, expected) => {
    const photos = seconds.map((s, i) => shot("abc"[i]!, s, hashes[i]!));
    expect(ids(similarGroups([...photos].reverse()))).toEqual(expected);
  });

  it("never groups a photo without analysis, and looks past a different photo in between", () => {
    const photos = [
      shot("a", 0, hash(0, 0)),
      photo("b", { takenAt: T0 + 1000 }),
      shot("c", 2, hash(40, 64)),
      shot("d", 3, hash(0, 2)),
    ];
    expect(ids(similarGroups(photos))).toEqual([["a", "d"]]);
    expect(groupIndex(similarGroups(photos))).toEqual(
      new Map([
        ["a", 0],
        ["d", 0],
      ]),
    );
  });
});

describe("keepers and representatives", () => {
  it("keeps both favourites of a group of four, else the best by rank, sharpness and pixels", () => {
    const group = [
      shot("a", 0, "0"),
      shot("b", 1, "0", { favorite: true }),
      shot("c", 2, "0"),
      shot("d", 3, "0", { favorite: true }),
    ];
    expect(groupKeepers(group).map((p) => p.id)).toEqual(["b", "d"]);
    const plain = [
      shot("a", 0, "0"),
      shot("b", 1, "0", { analysis: { v: 2, hash: "0", sharp: 30 } }),
      shot("c", 2, "0", { analysis: { v: 2, hash: "0", sharp: 30 }, width: 8000 }),
      shot("d", 3, "0", { varsheen: { photoId: "x", liked: true, recommended: false, unpicked: true } }),
    ];
    expect(groupKeepers(plain).map((p) => p.id)).toEqual(["c"]);
    expect(
      comparePhotoQuality(photo("r", { varsheen: { photoId: "x", liked: false, recommended: true } }), plain[2]!),
    ).toBeGreaterThan(0);
  });

  it("brings back the best dropped photos when too few would remain, keeping the input order", () => {
    const photos = Array.from({ length: 10 }, (_, i) =>
      shot(`p${i}`, i, "0", { analysis: { v: 2, hash: "0", sharp: i === 9 ? 0 : 10 + i } }),
    );
    const groups = [photos.slice(0, 3), photos.slice(3, 6), photos.slice(6, 9)];
    expect(pickRepresentatives(photos, groups).map((p) => p.id)).toEqual(["p2", "p5", "p8", "p9"]);
    // Four would remain; the four best dropped ones (p7, p6, p4, p3) come back.
    expect(pickRepresentatives(photos, groups, 8).map((p) => p.id)).toEqual([
      "p2",
      "p3",
      "p4",
      "p5",
      "p6",
      "p7",
      "p8",
      "p9",
    ]);
  });
});

describe("separateSimilar", () => {
  const g = (id: string, s: number) => shot(id, s, "0");
  const groupOf = new Map([
    ["a1", 0],
    ["a2", 0],
    ["b1", 1],
    ["b2", 1],
  ]);

  it("swaps a repeat with the first photo of the next spread that repeats no group there", () => {
    const chunks = [
      [g("a1", 0), g("a2", 1), g("b1", 2), g("x", 3)],
      [g("b2", 10), g("y", 11), g("z", 12), g("w", 13)],
    ];
    // b2 is of a group already on the first spread, so y comes over and a2 goes; each spread back in time order.
    expect(ids(separateSimilar(chunks, groupOf))).toEqual([
      ["a1", "b1", "x", "y"],
      ["a2", "b2", "z", "w"],
    ]);
  });

  it("leaves both when no spread of the same section lies within three", () => {
    const chunks = [[g("a1", 0), g("a2", 1)], [g("y", 10)], [g("z", 20)], [g("w", 30)], [g("v", 40)]];
    expect(ids(separateSimilar(chunks, groupOf, [0, 1, 1, 1, 0]))).toEqual(ids(chunks));
    expect(ids(separateSimilar(chunks, new Map()))).toEqual(ids(chunks));
  });
});
