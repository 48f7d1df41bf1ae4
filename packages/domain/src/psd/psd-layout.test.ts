import { describe, expect, it } from "vitest";
import type { PhotoElement, TextElement } from "../elements/element-types";
import { flatStats, PHOTO_STATS, psdDoc, psdText, TEST_FONTS } from "../testing/psd-fixtures";
import { layoutFromPsd, psdFontUses, remapTemplateFonts } from "./psd-layout";
import type { PsdLayer, PsdText } from "./psd-types";

const options = { id: "u-1", name: "Cưới", fonts: TEST_FONTS };

describe("layoutFromPsd", () => {
  const doc = psdDoc(2000, 1000, [
    { name: "paper", left: 0, top: 0, width: 2000, height: 1000, pixels: flatStats("#F5EFE6") },
    { name: "blurred", left: 0, top: 0, width: 1000, height: 1000, pixels: { ...PHOTO_STATS, sharpness: 0.005 } },
    { name: "right", left: 1200, top: 100, width: 600, height: 400, pixels: PHOTO_STATS },
    { name: "left", left: 1100, top: 110, width: 200, height: 300, smartObject: true },
    { name: "hidden", hidden: true, pixels: PHOTO_STATS },
    { name: "band", left: 1000, top: 900, width: 1000, height: 50, content: "fill", fill: "#223344", opacity: 1.4 },
    { name: "title", left: 1100, top: 600, width: 400, height: 80, content: "text", text: psdText({ font: "Didot" }) },
    { name: "logo", left: 1800, top: 800, width: 100, height: 50, pixels: { ...PHOTO_STATS, clear: 0.5 } },
    { name: "flower", left: 1850, top: 20, width: 40, height: 40, pixels: { ...PHOTO_STATS, clear: 0.6 } },
  ]);
  const decor = new Map([[7, { assetId: "a".repeat(64), name: "Cưới – logo" }]]);
  const built = layoutFromPsd(doc, { ...options, decor })!;

  it("builds frames in reading order with the blurred background last", () => {
    const photos = built.template.elements.filter((e): e is PhotoElement => e.type === "photo");
    expect(photos.map((photo) => [photo.id, photo.slot, photo.blur])).toEqual([
      ["u-1-1", 2, 2],
      ["u-1-2", 1, 0],
      ["u-1-3", 0, 0],
    ]);
    expect(built.template.slotOrientation).toEqual(["portrait", "landscape", "square"]);
    expect(built.template.photoCount).toBe(3);
    expect(photos[1]).toMatchObject({ x: 60, y: 10, w: 30, h: 40, photoId: null, shape: "rect", border: 0 });
  });

  it("takes the background colour, boxes, texts and stored decorations, and counts the rest as skipped", () => {
    expect(built.template).toMatchObject({
      id: "u-1",
      name: "Cưới",
      category: "Mẫu của tôi",
      kind: "spread",
      background: { type: "color", color: "#F5EFE6" },
    });
    expect(built.template.elements.map((e) => `${e.type}:${e.id}`)).toEqual([
      "photo:u-1-1",
      "photo:u-1-2",
      "photo:u-1-3",
      "box:u-1-5",
      "text:u-1-6",
      "asset:u-1-7",
    ]);
    expect(built.template.elements[3]).toMatchObject({ fill: "#223344", opacity: 1, radius: 0 });
    expect(built.template.elements[5]).toMatchObject({ assetId: "a".repeat(64), name: "Cưới – logo", ratio: 0.5 });
    expect(built.report).toEqual({
      kind: "spread",
      photos: 3,
      blurred: 1,
      texts: 1,
      boxes: 1,
      decor: 1,
      skipped: 2,
      fontsReplaced: [{ from: "Didot", to: "Playfair Display" }],
    });
  });

  it.each([
    ["no positive size", psdDoc(0, 1000, [{ pixels: PHOTO_STATS }])],
    ["no usable layer", psdDoc(1000, 1000, [{ hidden: true }, { clipping: true, pixels: PHOTO_STATS }])],
    ["only an unstored decoration", psdDoc(1000, 1000, [{ width: 10, height: 10 }])],
  ])("gives nothing for %s", (_, empty) => {
    expect(layoutFromPsd(empty, options)).toBeNull();
  });

  it.each([
    ["  ", "Mẫu từ PSD"],
    [`  ${"x".repeat(100)}`, "x".repeat(80)],
  ])("names a layout %j as %j", (name, expected) => {
    const one = psdDoc(1000, 1000, [{ pixels: PHOTO_STATS, left: 10, top: 10, width: 500, height: 500 }]);
    expect(layoutFromPsd(one, { ...options, name })!.template.name).toBe(expected);
  });

  it("keeps a given kind over the guess", () => {
    expect(layoutFromPsd(doc, { ...options, kind: "page" })!.template.kind).toBe("page");
  });
});

describe("text blocks", () => {
  const textLayer = (text: Partial<PsdText>, layer: Partial<PsdLayer> = {}) =>
    layoutFromPsd(
      psdDoc(1000, 1000, [
        { left: 100, top: 200, width: 400, height: 100, content: "text", text: psdText(text), ...layer },
      ]),
      options,
    )!.template.elements[0] as TextElement;

  it.each([
    ["left point text grows into the room on its right", { align: "left" }, 10, 64],
    ["right point text grows to the left", { align: "right" }, 0, 50],
    ["centred point text grows evenly", { align: "center" }, 0, 60],
    ["paragraph text grows by 8 %", { point: false }, 10, 43.2],
    ["text of several lines grows by 8 %", { value: "a\nb" }, 10, 43.2],
  ] as const)("%s", (_, text, x, w) => {
    const element = textLayer(text);
    expect([element.x, element.w]).toEqual([x, w]);
  });

  it("measures text turned by 90° along its line", () => {
    const element = textLayer({ rotation: -88 }, { left: 450, top: 100, width: 100, height: 600 });
    expect(element).toMatchObject({ rotation: -90, x: 20, y: 35, w: 64.8, h: 10 });
  });

  it("carries size, colour, style and spacing", () => {
    const element = textLayer({
      value: "\tXin\r\nchào\r",
      font: "Montserrat-Light",
      sizePx: 50,
      color: "#AA0000",
      fauxBold: true,
      fauxItalic: true,
      tracking: 3000,
      caps: true,
      leadingPx: 75,
    });
    expect(element).toMatchObject({
      text: "Xin\nchào",
      font: "Montserrat",
      size: 5,
      color: "#AA0000",
      weight: 700,
      italic: true,
      letterSpacing: 2,
      lineHeight: 1.5,
      caps: true,
      vertical: false,
      maskSlot: null,
    });
  });

  it.each([
    ["one line keeps 1.2", "single", 1.2],
    ["several lines are clamped to 4", "one\ntwo", 4],
  ])("a leading of 6.6 × the size: %s", (_, value, lineHeight) => {
    expect(textLayer({ value, sizePx: 10, leadingPx: 66 }).lineHeight).toBe(lineHeight);
  });

  it("gives a size of 12 px to text without one", () => {
    expect(textLayer({ sizePx: 0 }).size).toBeCloseTo(1.2);
  });
});

describe("font remapping", () => {
  const doc = psdDoc(1000, 1000, [
    { content: "text", text: psdText({ font: "Didot-Bold" }), left: 0 },
    { content: "text", text: psdText({ font: "Gotham-BookItalic" }), left: 300 },
    { content: "text", text: psdText({ font: "Didot-Bold" }), left: 600 },
  ]);
  const { template } = layoutFromPsd(doc, options)!;
  const uses = psdFontUses(doc);

  it("lists each file font's layers", () => {
    expect(uses).toEqual({ "Didot-Bold": [0, 2], "Gotham-BookItalic": [1] });
  });

  it("switches the blocks of a mapped font to the chosen family and its nearest weight", () => {
    const remapped = remapTemplateFonts(template, uses, { "Didot-Bold": "Great Vibes" }, TEST_FONTS);
    expect(remapped.elements.map((e) => [(e as TextElement).font, (e as TextElement).weight])).toEqual([
      ["Great Vibes", 400],
      ["Montserrat", 400],
      ["Great Vibes", 400],
    ]);
  });

  it.each([
    ["no mapping", {}],
    ["a family not offered", { "Didot-Bold": "Unknown Family" }],
    ["the same family", { "Didot-Bold": "Playfair Display" }],
    ["a font the file does not use", { constructor: "Anton" }],
  ])("returns the very same template for %s", (_, map) => {
    expect(remapTemplateFonts(template, uses, map, TEST_FONTS)).toBe(template);
  });
});
