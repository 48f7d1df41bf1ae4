import { afterEach, describe, expect, it } from "vitest";
import { setLang } from "./lang";
import { fillPlaceholders, hasEnglish, libraryName, t } from "./translate";

afterEach(() => setLang("vi"));

describe("t", () => {
  it("gives the English entry in English and the key itself in Vietnamese", () => {
    expect(t("Tệp")).toBe("Tệp");
    setLang("en");
    expect(t("Tệp")).toBe("File");
  });

  it("returns a text no dictionary holds unchanged", () => {
    setLang("en");
    expect(hasEnglish("Một câu chưa ai dịch")).toBe(false);
    expect(t("Một câu chưa ai dịch")).toBe("Một câu chưa ai dịch");
  });

  it("fills placeholders in the chosen language", () => {
    expect(t("Ảnh {i} / {n}", { i: 3, n: 40 })).toBe("Ảnh 3 / 40");
    setLang("en");
    expect(t("Ảnh {i} / {n}", { i: 3, n: 40 })).toBe("Photo 3 / 40");
  });

  it("keeps placeholders without a value and ignores values the text does not hold", () => {
    expect(t("Ảnh {i} / {n}")).toBe("Ảnh {i} / {n}");
    expect(t("Ảnh {i} / {n}", { i: 1, x: "thừa" })).toBe("Ảnh 1 / {n}");
    expect(t("Ảnh {i} / {n}", { toString: "x" } as never)).toBe("Ảnh {i} / {n}");
  });

  it("lets an English entry agree with a count", () => {
    expect(fillPlaceholders("{n} {n|photo|photos}, {k|time|times}", { n: 1, k: "1" })).toBe("1 photo, time");
    expect(fillPlaceholders("{n} {n|photo|photos}, {k|time|times}", { n: 0, k: "1.0" })).toBe("0 photos, times");
    expect(fillPlaceholders("{n|photo|photos}", {})).toBe("{n|photo|photos}");
    expect(fillPlaceholders("{n} {n|photo|photos}", { n: "{n|a|b}" })).toBe("{n|a|b} photos");
  });

  it("does not fill a value's own braces again", () => {
    expect(t("Ảnh {i} / {n}", { i: "{n}", n: 2 })).toBe("Ảnh {n} / 2");
  });

  it("takes the English of the module merged later", () => {
    setLang("en");
    expect(t("Chữ thường")).toBe("Normal text size");
    expect(t("Trang")).toBe("Pages");
  });

  it("looks up exactly, without normalising case or marks", () => {
    setLang("en");
    expect(t("tệp")).toBe("tệp");
    expect(t("Tep")).toBe("Tep");
    expect(t("constructor")).toBe("constructor");
  });
});

describe("libraryName", () => {
  it("looks a library name up as t does, leaving braces in it alone", () => {
    expect(libraryName("Tệp")).toBe("Tệp");
    setLang("en");
    expect(libraryName("Tệp")).toBe("File");
    expect(libraryName("constructor")).toBe("constructor");
    expect(libraryName("Ảnh {i} / {n}")).toBe("Photo {i} / {n}");
  });
});
