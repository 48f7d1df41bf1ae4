import { describe, expect, it } from "vitest";
import type { ReviewItem } from "../album/album-types";
import { album } from "../testing/album-fixture";
import { reviewFor } from "./review";

const items: ReviewItem[] = [
  { spreadId: "s1", ok: true, note: "" },
  { spreadId: "s2", ok: false, note: "Đổi ảnh ô lớn sang ảnh cô dâu cười" },
  { spreadId: "s3", ok: true, note: "Chữ to hơn", done: true },
  { spreadId: "gone", ok: false, note: "   " },
];
const reviewed = album({ review: { receivedAt: 1, from: "Lan", items } });

describe("reviewFor", () => {
  it.each([
    ["an approved spread without a note", "s1", null],
    ["a commented spread", "s2", items[1]],
    ["an approved spread that also carries a note", "s3", items[2]],
    ["a note of only white space", "gone", null],
    ["a spread the reply does not name", "s9", null],
  ])("%s", (_name, spreadId, expected) => {
    expect(reviewFor(reviewed, spreadId)).toBe(expected);
  });

  it("finds nothing in an album without a review", () => {
    expect(reviewFor(album(), "s2")).toBeNull();
  });
});
