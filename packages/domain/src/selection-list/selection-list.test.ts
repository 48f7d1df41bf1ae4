import { describe, expect, it } from "vitest";
import { matchSelection, parseSelectionList, selectionKey } from "./selection-list";

describe("picked file lists", () => {
  it.each([
    ["D:/Cuoi/IMG_0012.JPG", "img_0012"],
    ['"C:\\Anh\\IMG 5.jpeg"', "img 5"],
    ["'photo.final.webp'", "photo.final"],
    ["IMG_0012", "img_0012"],
    ["archive.backup123", "archive.backup123"],
  ])("key of %s is %s", (name, key) => {
    expect(selectionKey(name)).toBe(key);
  });

  it.each([
    ["IMG_0012, IMG_0045, IMG_0101", ["img_0012", "img_0045", "img_0101"]],
    ["Anh cuoi 1.jpg\nAnh cuoi 2.jpg\r\n", ["anh cuoi 1", "anh cuoi 2"]],
    ["IMG_1.jpg IMG_1.JPG  IMG_2", ["img_1", "img_2"]],
    ["a | b;;c\tb", ["a", "b", "c"]],
    [" \n ", []],
  ])("list %j", (text, keys) => {
    expect(parseSelectionList(text)).toEqual(keys);
  });

  it("matches in list order, the first listed of same-named files winning, and reports the rest", () => {
    const files = [{ name: "IMG_2.png" }, { name: "IMG_1.jpg" }, { name: "img_2.jpg" }];
    expect(matchSelection(files, ["img_2", "img_9", "img_1"])).toEqual({
      matched: [files[0], files[1]],
      missing: ["img_9"],
    });
  });
});
