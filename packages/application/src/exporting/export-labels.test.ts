import { describe, expect, it } from "vitest";
import { estimateRemainingMs, pageLabel, printFolderName } from "./export-labels";

describe("pageLabel", () => {
  it.each([
    [0, "spread", 24, "01-02"],
    [4, "spread", 24, "09-10"],
    [5, "spread", 24, "11-12"],
    [0, "left", 24, "01"],
    [0, "right", 24, "02"],
    [0, "spread", 120, "001-002"],
    [59, "right", 120, "120"],
    [0, "spread", 4, "01-02"],
  ] as const)("spread %s, %s, of %s pages: %s", (index, part, pages, label) => {
    expect(pageLabel(index, part, pages)).toBe(label);
  });
});

describe("estimateRemainingMs", () => {
  it.each([
    [0.4, 10, 60_000, null],
    [2, 10, 2_999, null],
    [2, 0, 60_000, null],
    [2, 10, 60_000, 240_000],
    [10, 10, 60_000, 0],
  ])("%s of %s sheets after %s ms: %s", (done, total, elapsed, left) => {
    expect(estimateRemainingMs(done, total, elapsed)).toBe(left);
  });
});

describe("printFolderName", () => {
  it("names the folder after the album", () => {
    expect(printFolderName({ name: "Đám cưới Hà & Nam!" })).toBe("Dam-cuoi-Ha-Nam_ban-in");
    expect(printFolderName({ name: "?!" })).toBe("album_ban-in");
  });
});
