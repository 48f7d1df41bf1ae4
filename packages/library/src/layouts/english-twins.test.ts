import type { TextElement, TypoElement } from "@quilmora/domain";
import { describe, expect, it } from "vitest";
import { DESIGN_LAYOUTS, DESIGN_LAYOUTS_EN } from "./design-layouts";
import { ENGLISH_ART, ENGLISH_TEXT_SUFFIX, ENGLISH_TEXTS, englishTwin, HAPPILY_EVER_AFTER_ART } from "./english-twins";
import { layoutById } from "./layout-library";

const texts = (id: string) =>
  (layoutById(id)?.elements ?? []).filter((e): e is TextElement => e.type === "text").map((e) => e.text);

describe("English twins of the hand-made layouts", () => {
  it("covers every text of the hand-made layouts but names and dates, keeping the line count", () => {
    const all = new Set(DESIGN_LAYOUTS.flatMap((t) => t.elements.flatMap((e) => (e.type === "text" ? [e.text] : []))));
    const personal = ["An & Minh", "20 . 10 . 2026", "October 20, 2026"];
    expect(Object.keys(ENGLISH_TEXTS)).toHaveLength(57);
    expect([...all].filter((text) => !personal.includes(text)).sort()).toEqual(Object.keys(ENGLISH_TEXTS).sort());
    for (const [vi, en] of Object.entries(ENGLISH_TEXTS))
      expect(en.split("\n"), vi).toHaveLength(vi.split("\n").length);
  });

  it.each([
    ["xuyen", "MÃI\nBÊN\nNHAU", "ALL\nMY\nLOVE"],
    ["chudung", "N\nG\nÀ\nY", "O\nN\nL\nY"],
    ["chudung", "C\nỦ\nA", "Y\nO\nU"],
    ["chudung", "Đ\nÔ\nI\n \nT\nA", "A\nN\nD\n \nM\nE"],
  ])("%s: %j becomes %j", (id, vi, en) => {
    expect(texts(id)).toContain(vi);
    expect(texts(`${id}-en`)).toContain(en);
    expect(texts(`${id}-en`)).not.toContain(vi);
  });

  it("spells the diamond's letters anew and leaves names and dates alone", () => {
    const letters = (id: string) => texts(id).filter((text) => text.length === 1);
    expect(letters("kimcuong")).toEqual(["Y", "Ê", "U"]);
    expect(letters("kimcuong-en")).toEqual(["J", "O", "Y"]);
    expect(texts("cotchu-en")).toContain("An & Minh");
    expect(texts("banco-en")).toContain("20 . 10 . 2026");
  });

  it("swaps the built-in lettering for its English counterpart", () => {
    const art = (id: string) => layoutById(id)?.elements.find((e): e is TypoElement => e.type === "typo");
    expect(art("toan")?.assetId).toBe("ty_mai_ben_nhau");
    expect(art("toan-en")).toMatchObject({ assetId: HAPPILY_EVER_AFTER_ART, ratio: art("toan")?.ratio });
    expect(HAPPILY_EVER_AFTER_ART).toMatch(/^[a-z]{2}-en-06-happily-ever-after$/);
    expect(Object.keys(ENGLISH_ART)).toHaveLength(5);
  });

  it("changes only id, name, language, texts and lettering", () => {
    for (const [i, twin] of DESIGN_LAYOUTS_EN.entries()) {
      const original = DESIGN_LAYOUTS[i]!;
      expect(twin).toMatchObject({
        id: `${original.id}-en`,
        name: `${original.name}${ENGLISH_TEXT_SUFFIX}`,
        textLang: "en",
      });
      expect(twin.background).toEqual(original.background);
      const strip = (e: (typeof original.elements)[number]) => ({ ...e, text: undefined, assetId: undefined });
      expect(twin.elements.map(strip)).toEqual(original.elements.map(strip));
    }
  });

  it("leaves a text or lettering outside the tables as it is", () => {
    const source = DESIGN_LAYOUTS.find((t) => t.id === "toan")!;
    const odd = {
      ...source,
      elements: source.elements.map((e) =>
        e.type === "text" ? { ...e, text: "toString" } : e.type === "typo" ? { ...e, assetId: "ty_our_day" } : e,
      ),
    };
    expect(englishTwin(odd).elements).toEqual(odd.elements);
  });
});
