import { PSD_MAX_LAYERS } from "@quilmora/domain";
import type { Color, Layer, Psd } from "ag-psd";
import { describe, expect, it, vi } from "vitest";
import { pixelStats, psdColor, psdToDocument } from "./psd-document";

describe("psdColor", () => {
  it.each([
    [{ r: 255, g: 0, b: 10 }, "#FF000A"],
    [{ r: 300, g: -2, b: 127.5 }, "#FF0080"],
    [{ fr: 1, fg: 0.5, fb: 0 }, "#FF8000"],
    [{ k: 55 }, "#C8C8C8"],
    [{ k: 0, book: { book: "PANTONE", name: "x", bookID: 1, bookKey: "k" } }, "#FFFFFF"],
    [{ h: 10, s: 20, b: 30 }, undefined],
    [{ c: 0, m: 0, y: 0, k: 0 }, undefined],
    [{ l: 50, a: 0, b: 0 }, undefined],
    [undefined, undefined],
  ] as [Color | undefined, string | undefined][])("%j is %s", (color, hex) => {
    expect(psdColor(color)).toBe(hex);
  });
});

/** RGBA pixels from a function of x and y. */
function image(width: number, height: number, at: (x: number, y: number) => number[], Type = Uint8ClampedArray) {
  const data = new Type(width * height * 4);
  for (let y = 0; y < height; y++) for (let x = 0; x < width; x++) data.set(at(x, y), (y * width + x) * 4);
  return { width, height, data };
}

describe("pixelStats", () => {
  it.each([
    [
      "one opaque colour",
      image(10, 10, () => [10, 200, 30, 255]),
      { opaque: 1, clear: 0, flat: "#0AC81E", detail: 0, sharpness: 0 },
    ],
    [
      "a faint gradient still counts as one colour",
      image(10, 1, (x) => [100 + (x % 7), 50, 50, 255]),
      { flat: "#663232" },
    ],
    ["all transparent", image(4, 4, () => [0, 0, 0, 0]), { opaque: 0, clear: 1, flat: null, detail: 0, sharpness: 0 }],
    [
      "half transparent, half art",
      image(10, 10, (x) => (x < 5 ? [0, 0, 0, 0] : [255, 255, 255, 200])),
      { opaque: 0, clear: 0.5, flat: "#FFFFFF" },
    ],
    [
      "a checkerboard",
      image(10, 10, (x, y) => ((x + y) % 2 ? [0, 0, 0, 255] : [255, 255, 255, 255])),
      { detail: 127.5, sharpness: 0.9, flat: null },
    ],
    ["16-bit", image(2, 2, () => [65535, 0, 32896, 65535], Uint16Array as never), { opaque: 1, flat: "#FF0080" }],
    ["32-bit float", image(2, 2, () => [1, 0.5, 0, 1], Float32Array as never), { opaque: 1, flat: "#FF8000" }],
  ])("%s", (_, pixels, expected) => {
    expect(pixelStats(pixels)).toMatchObject(expected);
  });

  it("samples about 200,000 pixels of a large layer", () => {
    // Every other column is clear: a step of 2 lands on opaque columns only.
    const pixels = image(1000, 1000, (x) => (x % 2 ? [0, 0, 0, 0] : [9, 9, 9, 255]));
    expect(pixelStats(pixels)).toMatchObject({ opaque: 1, clear: 0 });
  });

  it("gives nothing for an empty image", () => {
    expect(pixelStats({ width: 0, height: 0, data: new Uint8ClampedArray(0) })).toBeUndefined();
  });
});

const rectMask = (points: [number, number][]) => ({
  paths: [
    {
      open: false,
      fillRule: "non-zero" as const,
      knots: points.map(([x, y]) => ({ linked: true, points: [x, y, x, y, x, y] })),
    },
  ],
});

describe("psdToDocument", () => {
  const measure = () => ({ opaque: 1, clear: 0, flat: null, detail: 40, sharpness: 0.1 });

  it("flattens groups bottom to top, passing opacity and hidden state down", () => {
    const psd: Psd = {
      width: 100,
      height: 100,
      children: [
        { name: "a", left: 0, top: 0, right: 10, bottom: 10 },
        {
          name: "g",
          opacity: 0.5,
          children: [
            { name: "b", opacity: 0.5, left: -5, top: 90, right: 120, bottom: 130 },
            { name: "h", hidden: true, children: [{ name: "c", left: 0, top: 0, right: 5, bottom: 5 }] },
          ],
        },
        { name: "adj", adjustment: { type: "brightness/contrast" }, left: 0, top: 0, right: 100, bottom: 100 },
      ],
    };
    const { doc, leaves } = psdToDocument(psd, measure);
    expect(
      doc.layers.map((l) => [l.ref, l.name, l.opacity, l.hidden, l.left, l.top, l.width, l.height, !!l.pixels]),
    ).toEqual([
      [0, "a", 1, false, 0, 0, 10, 10, true],
      [1, "b", 0.25, false, 0, 90, 100, 10, true],
      [2, "c", 0.5, true, 0, 0, 5, 5, false],
      [3, "adj", 1, true, 0, 0, 100, 100, false],
    ]);
    expect(leaves.map((leaf) => leaf.name)).toEqual(["a", "b", "c", "adj"]);
  });

  it.each([
    ["no mask", undefined, "fill"],
    [
      "a rectangle",
      rectMask([
        [0, 0],
        [10, 0],
        [10, 5],
        [0, 5],
      ]),
      "fill",
    ],
    [
      "a rectangle off by less than a thousandth",
      rectMask([
        [0, 0],
        [10.0001, 0],
        [10, 5],
        [0, 5.0004],
      ]),
      "fill",
    ],
    [
      "a slanted quadrilateral",
      rectMask([
        [0, 0],
        [10, 1],
        [10, 5],
        [0, 5],
      ]),
      "pixels",
    ],
    [
      "a rounded rectangle",
      rectMask([
        [1, 0],
        [9, 0],
        [10, 1],
        [10, 4],
        [9, 5],
        [1, 5],
        [0, 4],
        [0, 1],
      ]),
      "pixels",
    ],
  ])("a colour fill with %s is a %s layer", (_, vectorMask, content) => {
    const layer: Layer = {
      left: 0,
      top: 0,
      right: 10,
      bottom: 5,
      vectorFill: { type: "color", color: { r: 1, g: 2, b: 3 } },
      vectorMask,
    };
    const { doc } = psdToDocument({ width: 20, height: 20, children: [layer] }, measure);
    expect(doc.layers[0]).toMatchObject({ content, fill: "#010203" });
  });

  it("describes text from its style, transform and paragraph", () => {
    const layer: Layer = {
      left: 0,
      top: 0,
      right: 50,
      bottom: 20,
      blendMode: "multiply",
      vectorFill: { type: "color", color: { r: 1, g: 2, b: 3 } },
      text: {
        text: "Xin chào",
        transform: [0, 2, -2, 0, 10, 10],
        styleRuns: [
          {
            length: 3,
            style: {
              font: { name: "Lora-Bold" },
              fontSize: 10,
              fontCaps: 2,
              tracking: 50,
              autoLeading: false,
              leading: 15,
              fauxBold: true,
            },
          },
        ],
        paragraphStyleRuns: [{ length: 3, style: { justification: "justify-center" } }],
        shapeType: "box",
      },
    };
    const { doc } = psdToDocument({ width: 100, height: 100, children: [layer] }, measure);
    expect(doc.layers[0]).toMatchObject({
      content: "text",
      blend: "multiply",
      text: {
        value: "Xin chào",
        font: "Lora-Bold",
        sizePx: 20,
        color: "#1D1D1F",
        align: "justify",
        caps: true,
        fauxBold: true,
        fauxItalic: false,
        tracking: 50,
        leadingPx: 30,
        rotation: 90,
        point: false,
      },
    });
    expect(doc.layers[0]).not.toHaveProperty("fill");
  });

  it.each([
    [{ autoLeading: true, leading: 15 }, undefined],
    [{ leading: 15 }, undefined],
    [{ autoLeading: false }, undefined],
    [{ autoLeading: false, leading: 15 }, 15],
  ])("takes the leading of %j as %s", (style, leadingPx) => {
    const layer: Layer = { right: 10, bottom: 10, text: { text: "a", style } };
    const { doc } = psdToDocument({ width: 10, height: 10, children: [layer] }, measure);
    expect(doc.layers[0]!.text!.leadingPx).toBe(leadingPx);
    expect(doc.layers[0]!.text).toMatchObject({ sizePx: 12, align: "left", rotation: 0, point: true });
  });

  it("measures visible pixel layers among the first 600 only", () => {
    const children: Layer[] = Array.from({ length: PSD_MAX_LAYERS + 50 }, (_, i) => ({
      left: 0,
      top: 0,
      right: 5,
      bottom: 5,
      hidden: i === 3,
    }));
    children.push({ right: 5, bottom: 5, text: { text: "t" } });
    const spy = vi.fn(measure);
    const { doc } = psdToDocument({ width: 10, height: 10, children }, spy);
    expect(spy).toHaveBeenCalledTimes(PSD_MAX_LAYERS - 1);
    expect(doc.layers).toHaveLength(PSD_MAX_LAYERS + 51);
  });

  it("walks 16,000 nested groups without running out of stack", () => {
    let tree: Layer = { name: "leaf", right: 3, bottom: 3 };
    for (let i = 0; i < 16_000; i++) tree = { name: `g${i}`, opacity: 0.9999, children: [tree] };
    const { doc } = psdToDocument({ width: 5, height: 5, children: [tree] }, measure);
    expect(doc.layers.map((l) => l.name)).toEqual(["leaf"]);
    expect(doc.layers[0]!.opacity).toBeCloseTo(0.9999 ** 16_000);
  });
});
