import { describe, expect, it } from "vitest";
import { TEST_FONTS } from "../testing/psd-fixtures";
import { aliasForPsdFont, guessPsdFontKind, pickPsdFont, stripFontNoise } from "./psd-fonts";

describe("pickPsdFont", () => {
  it.each([
    ["HelveticaNeue-Bold", "Inter", 700, false, true],
    ["Montserrat-SemiBoldItalic", "Montserrat", 600, false, false],
    ["PlayfairDisplay-BoldItalic", "Playfair Display", 700, true, false],
    ["RobotoCondensed-Light", "Roboto", 300, false, true],
    ["NunitoSansExtended-Black", "Nunito Sans", 700, false, true],
    ["Nunito-ExtraLight", "Nunito", 400, false, false],
    ["TimesNewRomanPSMT", "Playfair Display", 400, false, true],
    ["ArialMT", "Inter", 400, false, true],
    ["AmsterdamSignature", "Great Vibes", 400, false, true],
    ["Foo-HeavyCondensed", "Anton", 400, false, true],
    ["FooCondensed-Light", "Montserrat", 300, false, true],
    ["Didot-Italic", "Playfair Display", 400, true, true],
    ["", "Montserrat", 400, false, true],
  ])("%s gives %s %i (italic %s, replaced %s)", (file, family, weight, italic, replaced) => {
    expect(pickPsdFont(file, TEST_FONTS)).toEqual({ family, weight, italic, replaced });
  });

  it("keeps the file font when there is no font to choose from", () => {
    expect(pickPsdFont("Didot-Bold", [])).toEqual({
      family: "Didot-Bold",
      weight: 700,
      italic: false,
      replaced: false,
    });
  });

  it("takes the first font when the kind has neither its default nor any font", () => {
    const serifOnly = TEST_FONTS.filter((font) => font.kind === "serif");
    expect(pickPsdFont("Impact", serifOnly).family).toBe("Playfair Display");
    expect(pickPsdFont("Impact", [TEST_FONTS[1]!, TEST_FONTS[7]!]).family).toBe("Anton");
  });
});

describe("font names", () => {
  it.each([
    ["helveticaneue", "helvetica"],
    ["minionpro", "minion"],
    ["helveticaneueltstdbold", "helvetica"],
    ["gillsansmtpro", "gillsans"],
    ["boldbold", "bold"],
    ["ltstd", "ltstd"],
  ])("stripFontNoise(%s) is %s", (name, stripped) => {
    expect(stripFontNoise(name)).toBe(stripped);
  });

  it.each([
    ["helveticaneue", "Inter"],
    ["timesnewromanpsmt", "Noto Serif"],
    ["futurapt", "Josefin Sans"],
    ["constructor", null],
    ["zzz", null],
  ])("aliasForPsdFont(%s) is %s", (name, family) => {
    expect(aliasForPsdFont(name)).toBe(family);
  });

  it.each([
    ["greatvibes", 400, "script"],
    ["bebasneue", 400, "display"],
    ["francoisgothic", 700, "display"],
    ["francoisgothic", 300, "sans"],
    ["ptserif", 400, "serif"],
    ["ptsansserif", 400, "sans"],
    ["helvetica", 400, "sans"],
  ] as const)("guessPsdFontKind(%s, %i) is %s", (name, weight, kind) => {
    expect(guessPsdFontKind(name, weight)).toBe(kind);
  });
});
