import { fmtDate, setLang } from "@quilmora/i18n";
import { afterEach, describe, expect, it } from "vitest";
import { ageText, albumCountText, cardFacts } from "./home-model";

const NOW = Date.UTC(2026, 11, 14, 12, 0);
const ago = (ms: number) => NOW - ms;
const MIN = 60_000;

afterEach(() => setLang("vi"));

describe("album card texts", () => {
  it.each([
    ["30 s", 30_000, "vừa xong"],
    ["29 s", 29_000, "vừa xong"],
    ["89 s", 89_000, "1 phút trước"],
    ["59 min 20 s", 59 * MIN + 20_000, "59 phút trước"],
    ["59 min 40 s", 59 * MIN + 40_000, "1 giờ trước"],
    ["23 h 20 min", (23 * 60 + 20) * MIN, "23 giờ trước"],
  ])("an album changed %s ago reads %s", (_, ms, text) => {
    expect(ageText(ago(ms), NOW)).toBe(text);
  });

  it("gives the date once the change is 23 h 40 min old", () => {
    const at = ago((23 * 60 + 40) * MIN);
    expect(ageText(at, NOW)).toBe(fmtDate(at));
  });

  it("counts one album and several in both languages", () => {
    expect([albumCountText(1), albumCountText(2)]).toEqual(["1 album", "2 album"]);
    setLang("en");
    expect([albumCountText(1), albumCountText(2)]).toEqual(["1 album", "2 albums"]);
  });

  it("joins size in cm, pages as twice the spreads, photos and age", () => {
    const summary = {
      id: "a",
      name: "Lan",
      updatedAt: ago(5 * MIN),
      spreadCount: 12,
      photoCount: 3,
      pageWidthMm: 205,
      pageHeightMm: 300,
    };
    expect(cardFacts(summary, NOW)).toBe("20,5 × 30 cm · 24 trang · 3 ảnh · 5 phút trước");
  });
});
