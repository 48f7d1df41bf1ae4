import { describe, expect, it } from "vitest";
import { flatStats, PHOTO_STATS, psdDoc, psdText } from "../testing/psd-fixtures";
import { classifyPsdLayers, guessPsdKind, psdDecorRefs, psdLayerBlurred } from "./psd-classify";
import type { PsdLayer } from "./psd-types";

const FULL = { left: 0, top: 0, width: 1000, height: 800 };
const roleOf = (layers: Partial<PsdLayer>[]) => classifyPsdLayers(psdDoc(1000, 800, layers));

describe("classifyPsdLayers", () => {
  it.each([
    ["white full page at the bottom", [{ ...FULL, pixels: flatStats("#FFFFFF") }], ["background"]],
    ["the same named as a photo", [{ ...FULL, name: "ảnh nền", pixels: flatStats("#FFFFFF") }], ["photo"]],
    ["a smart object of one colour", [{ ...FULL, smartObject: true, pixels: flatStats("#FFFFFF") }], ["photo"]],
    ["a fill at the bottom", [{ ...FULL, content: "fill", fill: "#F0E0D0" }], ["background"]],
    ["a half-transparent full-page fill", [{ ...FULL, content: "fill", fill: "#F0E0D0", opacity: 0.5 }], ["box"]],
    ["a small fill", [{ left: 10, top: 10, width: 50, height: 50, content: "fill", fill: "#102030" }], ["box"]],
    ["a photograph", [{ left: 10, top: 10, width: 300, height: 200, pixels: PHOTO_STATS }], ["photo"]],
    ["mostly transparent art", [{ pixels: { ...PHOTO_STATS, clear: 0.4, opaque: 0.5 } }], ["decor"]],
    ["paper texture", [{ left: 5, width: 200, pixels: { ...PHOTO_STATS, detail: 8 } }], ["decor"]],
    ["an unmeasured full-page picture", [FULL], ["decor"]],
    ["an unmeasured large layer", [{ left: 50, width: 300, height: 200 }], ["photo"]],
    ["an unmeasured small layer", [{ left: 50, width: 30, height: 30 }], ["decor"]],
    ["an unmeasured small photo by name", [{ left: 50, width: 30, height: 30, name: "Photo 1" }], ["photo"]],
    ["a small smart object", [{ left: 50, width: 120, height: 120, smartObject: true }], ["photo"]],
    ["hidden", [{ ...FULL, hidden: true, pixels: PHOTO_STATS }], ["skip"]],
    ["almost invisible", [{ ...FULL, opacity: 0.005, pixels: PHOTO_STATS }], ["skip"]],
    ["empty", [{ width: 0, height: 0 }], ["skip"]],
    ["text", [{ content: "text", text: psdText() }], ["text"]],
    ["blank text", [{ content: "text", text: psdText({ value: "  \n" }) }], ["skip"]],
  ] as [string, Partial<PsdLayer>[], string[]][])("%s", (_, layers, roles) => {
    expect(roleOf(layers)).toEqual(roles);
  });

  it("turns a layer with a photo clipped into it into a frame and drops the sample photo", () => {
    expect(
      roleOf([
        { ...FULL, content: "fill", fill: "#FFFFFF" },
        { left: 100, top: 100, width: 300, height: 300, content: "fill", fill: "#999999" },
        { left: 80, top: 80, width: 400, height: 400, clipping: true, pixels: PHOTO_STATS },
      ]),
    ).toEqual(["background", "photo", "skip"]);
  });

  it("yields nothing for a file whose only visible layer is clipped", () => {
    expect(
      roleOf([
        { ...FULL, hidden: true },
        { clipping: true, pixels: PHOTO_STATS },
      ]),
    ).toEqual(["skip", "skip"]);
  });

  it("skips a layer covered by an opaque one above, such as a photo under its blurred copy", () => {
    const blurred = { ...PHOTO_STATS, sharpness: 0.02 };
    expect(
      roleOf([
        { ...FULL, pixels: PHOTO_STATS },
        { ...FULL, pixels: blurred },
      ]),
    ).toEqual(["skip", "photo"]);
  });

  it("takes a vector fill of a pixel layer for nothing: a rounded shape keeps its pixels", () => {
    const rounded = { left: 100, width: 200, height: 200, content: "pixels", fill: "#FF0000" } as const;
    expect(roleOf([{ ...rounded, pixels: { ...flatStats("#FF0000"), clear: 0.1, opaque: 0.9 } }])).toEqual(["decor"]);
  });

  it("looks at the first 600 layers only", () => {
    const layers = Array.from({ length: 650 }, () => ({ content: "fill" as const, fill: "#000000", width: 10 }));
    expect(roleOf(layers)).toHaveLength(600);
  });

  it("lists the decorations' refs", () => {
    const doc = psdDoc(1000, 800, [
      FULL,
      { ref: 9, left: 40, width: 20, height: 20 },
      { content: "text", text: psdText() },
    ]);
    expect(psdDecorRefs(doc)).toEqual([0, 9]);
  });
});

describe("guessPsdKind and psdLayerBlurred", () => {
  it.each([
    [6000, 4000, "spread"],
    [5000, 4000, "page"],
  ] as const)("%i × %i is a %s", (width, height, kind) => {
    expect(guessPsdKind(psdDoc(width, height, []))).toBe(kind);
  });

  it.each([
    ["sharp", { sharpness: 0.09 }, 1000, false],
    ["blurred", { sharpness: 0.03 }, 1000, true],
    ["blurred but small", { sharpness: 0.03 }, 100, false],
    ["smooth but flat", { sharpness: 0.01, detail: 5 }, 1000, false],
  ] as const)("%s", (_, stats, width, blurred) => {
    const doc = psdDoc(1000, 800, [{ width, height: 800, pixels: { ...PHOTO_STATS, ...stats } }]);
    expect(psdLayerBlurred(doc.layers[0]!, doc)).toBe(blurred);
  });
});
