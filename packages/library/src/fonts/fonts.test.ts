import type { Album, DesignElement, Element, LayoutTemplate, TextElement } from "@quilmora/domain";
import { describe, expect, it } from "vitest";
import { CORE_FONT_FAMILIES, FONT_FACES, FONT_LIST, fontFace, nearestWeight } from "./font-faces";
import { googleFontCssUrl, googleFontCssUrlFor } from "./font-address";
import { fontsOfAlbum, fontsOfElements, fontsOutsideLibrary } from "./fonts-of";
import { FONT_PAIRS, TEXT_PRESETS } from "./font-pairs";
import { samplePersonalFields, sampleSentences } from "./sample-texts";

const text = (font: string, id = font): TextElement => ({ type: "text", id, font }) as unknown as TextElement;
const design = (designId: string): DesignElement =>
  ({ type: "design", id: designId, designId }) as unknown as DesignElement;

describe("font library", () => {
  it("lists 61 distinct faces, the 15 core ones first, each with ascending weights", () => {
    expect(FONT_FACES).toHaveLength(61);
    expect(new Set(FONT_LIST).size).toBe(61);
    expect(FONT_LIST.slice(0, 15)).toEqual(CORE_FONT_FAMILIES);
    expect(CORE_FONT_FAMILIES[0]).toBe("Playfair Display");
    expect(CORE_FONT_FAMILIES[14]).toBe("Corinthia");
    for (const face of FONT_FACES) expect([...face.weights].sort((a, b) => a - b)).toEqual(face.weights);
  });

  it.each([
    ["Lora", 500, 400],
    ["Nope", 700, 400],
    ["Montserrat", 650, 600],
    ["Montserrat", 100, 300],
    ["Anton", 700, 400],
    ["Libre Bodoni", 620, 700],
  ])("nearestWeight(%s, %i) is %i", (family, weight, expected) => {
    expect(nearestWeight(family, weight)).toBe(expected);
  });

  it("keeps every font used by the pairs and presets in the library", () => {
    const used = [
      ...FONT_PAIRS.flatMap((pair) => pair.lines.map((line) => line.font)),
      ...TEXT_PRESETS.map((p) => p.font),
    ];
    expect(used.filter((family) => !fontFace(family))).toEqual([]);
    expect(FONT_PAIRS.map((pair) => pair.id)).toEqual([
      "co-dien",
      "lang-man",
      "tap-chi",
      "toi-gian",
      "manh-me",
      "chu-ky",
      "am-ap",
      "tre-trung",
      "ky-niem",
    ]);
  });
});

describe("style-sheet addresses", () => {
  it.each([
    ["Lora", "/api/fonts/css2?family=Lora:ital,wght@0,400;0,600;1,400;1,600&display=swap"],
    ["Anton", "/api/fonts/css2?family=Anton:wght@400&display=swap"],
    [
      "Source Serif 4",
      "/api/fonts/css2?family=Source+Serif+4:ital,wght@0,300;0,400;0,500;0,600;0,700;1,300;1,400;1,500;1,600;1,700&display=swap",
    ],
    ["Be Vietnam Pro", "/api/fonts/css2?family=Be+Vietnam+Pro:wght@300;400;500;600;700&display=swap"],
  ])("%s", (family, address) => {
    expect(googleFontCssUrlFor(family)).toBe(address);
  });

  it("gives none for a family outside the library", () => {
    expect(googleFontCssUrlFor("Arial")).toBeUndefined();
  });

  it("deduplicates and sorts weights and encodes the family", () => {
    const face = { family: "A&B Sans", kind: "sans", weights: [700, 400, 700], italic: false } as const;
    expect(googleFontCssUrl(face, "https://f.example")).toBe(
      "https://f.example/css2?family=A%26B+Sans:wght@400;700&display=swap",
    );
  });
});

describe("fonts a document draws with", () => {
  it("takes text fonts and monogram part fonts once, in order of first use, library fonts only", () => {
    const elements: Element[] = [
      text("Arial"),
      text("Lora"),
      design("mg-love-vong"),
      text("Lora", "b"),
      design("nope"),
    ];
    expect(fontsOfElements(elements)).toEqual(["Lora", "Montserrat", "WindSong"]);
  });

  it("includes the cover of an album after its spreads", () => {
    const pane = (elements: Element[]) => ({
      id: "p",
      side: "full",
      layoutId: null,
      background: { color: "#FFFFFF" },
      elements,
    });
    const album = {
      spreads: [{ id: "s", panes: [pane([text("Anton")])] }],
      cover: { spread: { id: "c", panes: [pane([text("Lora"), text("Anton", "x")])] } },
    } as unknown as Album;
    expect(fontsOfAlbum(album)).toEqual(["Anton", "Lora"]);
  });

  it("lists a private font of a layout once", () => {
    const template = { elements: [text("My Font"), text("Lora"), text("My Font", "2")] } as unknown as LayoutTemplate;
    expect(fontsOutsideLibrary(template)).toEqual(["My Font"]);
  });
});

describe("sample texts", () => {
  it("lists preset texts then pair lines without repeats", () => {
    const sentences = sampleSentences();
    expect(sentences[0]).toBe("mãi yêu");
    expect(sentences.filter((entry) => entry === "mãi yêu")).toHaveLength(1);
    expect(sentences).toContain("mười năm bên nhau");
    expect(sentences).toHaveLength(new Set(sentences).size);
  });

  it.each([
    ["mg-mr-mrs", []],
    ["x", []],
    ["mg-hoa-giua", ["i1", "i2", "names", "date"]],
    ["mg-ten-canh", ["n1", "n2"]],
  ])("samplePersonalFields(%s)", (id, keys) => {
    expect(samplePersonalFields(id).map((entry) => entry.key)).toEqual(keys);
  });
});
