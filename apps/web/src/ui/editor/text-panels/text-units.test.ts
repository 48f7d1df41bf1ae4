import { FONT_FACES } from "@quilmora/library";
import { describe, expect, it } from "vitest";
import { fontMatches, fontRowId, groupFonts } from "./font-search";
import { chooseFamily, fontStyles } from "./font-styles";
import { pointsOf, sizeFromPoints } from "./point-size";

describe("point sizes", () => {
  it("shows 3.2 on a 300 mm page as 27 pt and stores 27 pt as 3.175", () => {
    expect(Math.round(pointsOf(3.2, 300))).toBe(27);
    expect(sizeFromPoints(27, 300)).toBe(3.175);
  });

  it.each([
    ["below 2 is not taken", 1, 300, null],
    ["3 is taken below the field's minimum", 3, 300, 0.353],
    ["not a number", Number.NaN, 300, null],
    ["huge values stop at the album's largest size", 5000, 300, 60],
    ["tiny results keep the album's smallest size", 2, 6000, 0.1],
  ])("%s", (_case, points, pane, size) => {
    expect(sizeFromPoints(points, pane)).toBe(size);
  });
});

describe("font search", () => {
  it("folds marks and đ on both sides", () => {
    expect(fontMatches("Đồng Khánh", "dong kh")).toBe(true);
    expect(fontMatches("Dong Khanh", "ĐỒNG")).toBe(true);
    expect(fontMatches("Be Vietnam Pro", "viet")).toBe(true);
    expect(fontMatches("Lora", "lorem")).toBe(false);
  });

  it("groups matches in kind order and leaves empty groups out", () => {
    const groups = groupFonts(FONT_FACES, "");
    expect(groups.map((group) => group.kind)).toEqual(["serif", "sans", "script", "display"]);
    expect(groupFonts(FONT_FACES, "anton").map((group) => group.kind)).toEqual(["display"]);
  });

  it("gives families that differ only in punctuation different row ids", () => {
    expect(fontRowId("p", "A B")).toBe("p-A_20_B");
    expect(fontRowId("p", "A-B")).not.toBe(fontRowId("p", "A_B"));
  });
});

describe("changing the family", () => {
  it.each([
    ["library 600 to an installed font", { font: "Montserrat", weight: 600, italic: true }, "Arial Local", 700, true],
    ["library 500 to an installed font", { font: "Montserrat", weight: 500, italic: false }, "Arial Local", 400, false],
    ["to a family with 400 and 700", { font: "Montserrat", weight: 600, italic: false }, "Dancing Script", 700, false],
    ["italic off without italics", { font: "Lora", weight: 400, italic: true }, "Montserrat", 400, false],
  ])("%s", (_case, current, family, weight, italic) => {
    expect(chooseFamily(current, family)).toEqual({ font: family, weight, italic });
  });

  it("lists no italic styles for a family without them", () => {
    expect(fontStyles("Montserrat").every((style) => !style.italic)).toBe(true);
    expect(fontStyles("Lora").filter((style) => style.italic)).toHaveLength(2);
  });
});
