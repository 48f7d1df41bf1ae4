import { describe, expect, it } from "vitest";
import { AppError } from "@quilmora/application";
import type { PhotoRef } from "@quilmora/domain";
import {
  activeFilter,
  fillMessage,
  filterChips,
  filterPhotos,
  holdsContent,
  importErrorTone,
  photoFilterCounts,
  photosPerSpread,
  type PhotoFilter,
} from "./photos-model";

describe("photos page rules", () => {
  it.each([
    [100, 28, "vi", "7,1"],
    [100, 28, "en", "7.1"],
    [3, 4, "vi", "1,5"],
    [12, 4, "en", "6.0"],
  ] as const)("%i photos over %i pages read %s in %s as %s", (photos, pages, lang, text) => {
    expect(photosPerSpread(photos, pages, lang)).toBe(text);
  });

  it("asks before laying out again once any pane holds an element", () => {
    const spread = (elements: number) => ({
      id: "s",
      panes: [{ id: "p", side: "left", elements: Array.from({ length: elements }, () => ({})) }],
    });
    const album = (spreads: unknown[]) => ({ spreads }) as never;
    expect(holdsContent(album([]))).toBe(false);
    expect(holdsContent(album([spread(0), spread(0)]))).toBe(false);
    expect(holdsContent(album([spread(0), spread(1)]))).toBe(true);
  });

  it("reports failed files as errors only when none of the import came in", () => {
    const group = (code: "QMR-201" | "QMR-202", names: string[]) => ({ error: new AppError(code, ""), names });
    const groups = [group("QMR-201", ["a.heic"]), group("QMR-202", ["b.jpg"])];
    expect(importErrorTone(groups, 2)).toBe("err");
    expect(importErrorTone(groups, 3)).toBe("warn");
  });

  it.each([
    [0, 3, 0, "Chưa có ảnh nào để đổ vào bố cục."],
    [4, 0, 0, "Đã đổ 4 ảnh vào bố cục."],
    [4, 2, 0, "Đã đổ 4 ảnh vào bố cục. Còn 2 ô trống."],
    [4, 0, 3, "Đã đổ 4 ảnh vào bố cục. 3 ảnh chưa dùng."],
  ])("filling %i photos with %i frames and %i photos left says %s", (filled, left, unused, text) => {
    expect(fillMessage(filled, left, unused)).toBe(text);
  });
});

describe("the photo filter", () => {
  const photo = (id: string, varsheen?: Partial<NonNullable<PhotoRef["varsheen"]>>): PhotoRef => ({
    id,
    name: `${id}.jpg`,
    width: 3,
    height: 2,
    takenAt: 1,
    ...(varsheen ? { varsheen: { photoId: id, liked: true, recommended: false, ...varsheen } } : {}),
  });
  const photos = [
    photo("plain"),
    photo("noted", { comment: "Sáng hơn" }),
    photo("blank-note", { comment: "   " }),
    photo("out", { liked: false, unpicked: true }),
    photo("out-noted", { liked: false, unpicked: true, comment: "Bỏ tấm này" }),
  ];
  const counts = photoFilterCounts(photos);

  it("counts the photos with a client note and those the client unpicked", () => {
    expect(counts).toEqual({ notes: 2, out: 2 });
    expect(photoFilterCounts([photo("plain")])).toEqual({ notes: 0, out: 0 });
  });

  it.each([
    ["all", true, "all", ["plain", "noted", "blank-note", "out", "out-noted"]],
    ["notes", true, "notes", ["noted", "out-noted"]],
    ["notes", false, "all", ["plain", "noted", "blank-note", "out", "out-noted"]],
    ["out", false, "out", ["out", "out-noted"]],
  ] as const)("%s with client notes %s shows %s: %j", (chosen, notes, shown, ids) => {
    const filter = activeFilter(chosen, counts, notes);
    expect(filter).toBe(shown);
    expect(filterPhotos(photos, filter).map((p) => p.id)).toEqual(ids);
  });

  it("offers the notes chip only while client notes are on, and falls back to all once a chip is gone", () => {
    expect(filterChips(counts, true)).toEqual({ notes: true, out: true });
    expect(filterChips(counts, false)).toEqual({ notes: false, out: true });
    const picked = { notes: 2, out: 0 };
    expect(filterChips(picked, true)).toEqual({ notes: true, out: false });
    expect((["out", "notes"] as PhotoFilter[]).map((f) => activeFilter(f, picked, true))).toEqual(["all", "notes"]);
  });
});
