import type { Element, LayoutTemplate } from "@quilmora/domain";
import { describe, expect, it } from "vitest";
import { layoutById } from "./layout-library";
import { withTextLang } from "./text-lang";

const toan = layoutById("toan")!;
const text = toan.elements.find((e) => e.type === "text")!;
const art = toan.elements.find((e) => e.type === "typo")!;
const photo = toan.elements.find((e) => e.type === "photo")!;
const LANGS: Record<string, "vi" | "en"> = { ty_mai_ben_nhau: "vi", "qm-en-01-our-story": "en" };
const artLang = (id: string) => LANGS[id];

const template = (...elements: Element[]): LayoutTemplate => {
  const { textLang: _dropped, ...rest } = toan;
  return { ...rest, elements };
};

describe("withTextLang", () => {
  it.each([
    ["Vietnamese letters in a text", [photo, text, { ...art, assetId: "qm-en-01-our-story" }], "vi"],
    [
      "the first lettering that has a language",
      [photo, { ...art, assetId: "khong-co" }, { ...art, assetId: "qm-en-01-our-story" }, art],
      "en",
    ],
    ["names only", [photo, { ...text, text: "An & Minh" }], undefined],
    ["photos only", [photo], undefined],
  ] as const)("settles on %s", (_case, elements, lang) => {
    expect(withTextLang(template(...elements), artLang).textLang).toBe(lang);
  });

  it("keeps a language the template carries, as the same object", () => {
    const english = { ...template(photo, text), textLang: "en" as const };
    expect(withTextLang(english, artLang)).toBe(english);
  });
});
