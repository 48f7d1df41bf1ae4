import { describe, expect, it } from "vitest";
import { AppError } from "@quilmora/application";
import { fillMessage, holdsContent, importErrorTone, photosPerSpread } from "./photos-model";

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
