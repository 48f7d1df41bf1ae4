import { describe, expect, it } from "vitest";
import type { ReviewItem } from "../album/album-types";
import { album } from "../testing/album-fixture";
import { applyReviewReply, clearReview, reviewFor, reviewSummary, setReviewDone, spreadLabel } from "./review";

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

describe("spreadLabel", () => {
  it.each([
    [0, "Trang 1–2"],
    [2, "Trang 5–6"],
  ])("spread %i is %s", (index, label) => {
    expect(spreadLabel(index, "Trang")).toBe(label);
  });
});

describe("applyReviewReply", () => {
  const reply = {
    albumId: "album1",
    from: "  Lan  ",
    message: "   ",
    items: [
      { spreadId: "s3", ok: false, note: "  <đổi ảnh> & 'cười'  " },
      { spreadId: "deleted", ok: false, note: "Bỏ mặt này" },
      { spreadId: "s1", ok: true, note: "" },
    ],
  };

  it("keeps the items of remaining spreads with trimmed notes, and a trimmed sender only when given", () => {
    const applied = applyReviewReply(album(), reply, 42);
    expect(applied.review).toEqual({
      receivedAt: 42,
      from: "Lan",
      items: [
        { spreadId: "s3", ok: false, note: "<đổi ảnh> & 'cười'" },
        { spreadId: "s1", ok: true, note: "" },
      ],
    });
  });

  it("replaces an earlier review, done marks included", () => {
    const again = applyReviewReply(
      reviewed,
      { albumId: "album1", items: [{ spreadId: "s3", ok: true, note: "x" }] },
      7,
    );
    expect(again.review).toEqual({ receivedAt: 7, items: [{ spreadId: "s3", ok: true, note: "x" }] });
  });
});

describe("setReviewDone and clearReview", () => {
  it("marks one spread done and back, leaving the others", () => {
    const done = setReviewDone(reviewed, "s2", true);
    expect(done.review?.items.map((item) => item.done)).toEqual([undefined, true, true, undefined]);
    expect(setReviewDone(done, "s2", false).review?.items[1]).toEqual({ ...items[1], done: false });
  });

  it.each([
    ["an album without a review", album(), "s2", true],
    ["a spread the review does not name", reviewed, "s9", true],
    ["a mark that is already set", reviewed, "s3", true],
  ])("returns the same album for %s", (_name, before, spreadId, done) => {
    expect(setReviewDone(before, spreadId, done)).toBe(before);
  });

  it("removes the review, and leaves an album without one as it is", () => {
    expect(clearReview(reviewed)).not.toHaveProperty("review");
    const plain = album();
    expect(clearReview(plain)).toBe(plain);
  });
});

describe("reviewSummary", () => {
  it("counts an approved spread with a note as to change, and a blank note as none", () => {
    expect(reviewSummary(reviewed)).toEqual({ ok: 1, toFix: 1, fixed: 1, pending: 1 });
    const approvedWithNote = applyReviewReply(
      album(),
      { albumId: "album1", items: [{ spreadId: "s1", ok: true, note: "Chữ to hơn" }] },
      1,
    );
    expect(reviewSummary(approvedWithNote)).toEqual({ ok: 0, toFix: 1, fixed: 0, pending: 0 });
    expect(reviewSummary(album())).toEqual({ ok: 0, toFix: 0, fixed: 0, pending: 0 });
  });
});
