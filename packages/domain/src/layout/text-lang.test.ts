import { describe, expect, it } from "vitest";
import { photoEl, textEl } from "../testing/album-fixture";
import { detectTextLang, shownForInterface, usableForAutoLayout } from "./text-lang";

describe("detectTextLang", () => {
  it.each([
    ["Mãi bên nhau", "vi"],
    ["ĐÔI TA", "vi"],
    ["đ alone", "vi"],
    // Decomposed accents, as some keyboards type them.
    ["Ngày".normalize("NFD"), "vi"],
    ["An & Minh", undefined],
    ["20 . 10 . 2026", undefined],
    ["Happily ever after", undefined],
  ])("%j gives %s", (text, lang) => {
    expect(detectTextLang({ elements: [photoEl("p", null), textEl("t", { text })] })).toBe(lang);
  });

  it("looks at text elements only", () => {
    expect(detectTextLang({ elements: [photoEl("Mãi", null)] })).toBeUndefined();
  });
});

describe("interface filters", () => {
  it.each([
    [undefined, "vi", true, true],
    [undefined, "en", true, true],
    ["vi", "vi", true, true],
    ["en", "vi", true, false],
    ["vi", "en", false, false],
    ["en", "en", true, true],
    ["vi", "fr", true, true],
    ["en", "fr", true, false],
  ] as const)("%s content for a %s interface: shown %s, usable %s", (lang, ui, shown, usable) => {
    expect(shownForInterface(lang, ui)).toBe(shown);
    expect(usableForAutoLayout(lang, ui)).toBe(usable);
  });
});
