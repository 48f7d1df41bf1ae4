import { describe, expect, it, vi } from "vitest";
import type { PhotoElement, QrElement } from "@quilmora/domain";
import { drawPhoto, drawQr, qrRects } from "./draw-elements";
import { adjustPixels, filterString, warmthTint, type Look } from "./photo-look";
import { PixelLru } from "./pixel-lru";
import { parseColor, scrimStyle } from "./scrim";
import { coverPlacement } from "./shapes";
import { apply, recordingContext } from "./testing/recording-context";
import type { RenderResources } from "./types";

const frame: PhotoElement = {
  id: "p",
  type: "photo",
  photoId: null,
  slot: 0,
  x: 0,
  y: 0,
  w: 10,
  h: 10,
  rotation: 0,
  opacity: 1,
  locked: false,
  crop: { x: 50, y: 50, zoom: 1 },
  shape: "circle",
  blur: 0,
  grayscale: false,
  brightness: 1,
  border: 0,
  polaroid: false,
  shadow: false,
};

const resources = (image: { width: number; height: number } | null): RenderResources => ({
  photo: () => image as ImageBitmap | null,
  texture: () => null,
  decor: () => null,
  typo: () => null,
  design: () => null,
});

const box = { x: 100, y: 100, w: 300, h: 200 };

describe("drawPhoto", () => {
  it("draws nothing for an empty frame in an export, the grey tile in the frame's shape while editing", () => {
    const exporting = recordingContext();
    drawPhoto(exporting.ctx, frame, box, 1000, resources(null), false);
    expect(exporting.calls).toHaveLength(0);

    const editing = recordingContext();
    drawPhoto(editing.ctx, frame, box, 1000, resources(null), true);
    expect(editing.ops("ellipse")).toHaveLength(1);
    expect(editing.ops("fill")[0]?.state.fillStyle).toBe("#E9E9EC");
  });

  it("gives a polaroid frame 11 px sides and a 42 px bottom on a 1000 px pane, the picture 15.5 px higher", () => {
    const polaroid = { ...frame, photoId: "a", shape: "rect" as const, polaroid: true };
    const recording = recordingContext();
    drawPhoto(recording.ctx, polaroid, box, 1000, resources({ width: 300, height: 200 }), false);
    const [outer, inner] = recording.ops("rect");
    expect(outer?.args).toEqual([-150, -100, 300, 200]);
    expect(inner?.args).toEqual([-139, -73.5, 278, 147]);
    expect(apply(inner!.matrix, 0, 0)).toEqual([250, 200 - 15.5]);
    expect(recording.ops("fill")[0]?.state.fillStyle).toBe("#FBFAF6");
  });

  it("mirrors with the focus point mirrored too", () => {
    const flipped = { ...frame, photoId: "a", shape: "rect" as const, flipX: true, crop: { x: 20, y: 50, zoom: 1 } };
    const recording = recordingContext();
    drawPhoto(recording.ctx, flipped, box, 1000, resources({ width: 600, height: 200 }), false);
    const image = recording.ops("drawImage")[0]!;
    // 600 × 200 covering 300 × 200 overflows by 300 px; focus 80 % of it lies left of the frame after the mirror.
    expect(image.args.slice(1)).toEqual([-150 - 300 * 0.8, -100, 600, 200]);
    expect(image.matrix[0]).toBe(-1);
  });
});

describe("coverPlacement", () => {
  it("fits a photo turned a quarter by its turned shape", () => {
    const fit = coverPlacement(6000, 4000, 1000, 1000, 50, 50, 1, 1);
    expect({ q: fit.q, w: fit.w, h: fit.h }).toEqual({ q: 1, w: 1000, h: 1500 });
    expect(coverPlacement(6000, 4000, 1000, 1000, 50, 50, 1, -3).q).toBe(1);
  });
});

describe("looks", () => {
  const look = (extra: Partial<Look>): Look => ({ blurPx: 0, grayscale: false, brightness: 1, ...extra });

  it.each([
    [look({ brightness: 0.9, contrast: 1.2, saturation: 1 }), "brightness(0.9) contrast(1.2)"],
    [look({ blurPx: 4, grayscale: true, saturation: 0.5 }), "blur(4px) grayscale(1) saturate(0.5)"],
    [look({ warmth: 0.5 }), ""],
  ])("filter of %o is %j", (value, expected) => {
    expect(filterString(value)).toBe(expected);
  });

  it.each([
    [0.5, { r: 255, g: 140, b: 40, alpha: 0.15 }],
    [-2, { r: 40, g: 120, b: 255, alpha: 0.3 }],
    [Number.NaN, null],
    [0, null],
  ])("warmth %d tints with %o", (warmth, expected) => {
    const tint = warmthTint(warmth);
    if (expected === null) expect(tint).toBeNull();
    else expect({ ...tint, alpha: Number(tint?.alpha.toFixed(10)) }).toEqual(expected);
  });

  it("adjusts pixels in the filter order and keeps alpha", () => {
    const pixel = new Uint8ClampedArray([200, 100, 50, 77]);
    adjustPixels(pixel, { grayscale: true, brightness: 0.5, contrast: 2, saturation: 1, warmth: 0 });
    // grey 121.3, halved 60.65, contrast 2: 121.3 - 127.5 clamps to 0.
    expect([...pixel]).toEqual([0, 0, 0, 77]);
    const warm = new Uint8ClampedArray([100, 100, 100, 255]);
    adjustPixels(warm, { grayscale: false, brightness: 1, contrast: 1, saturation: 0, warmth: 1 });
    // Grey 100 tinted 30 % towards (255, 140, 40); 146.5 rounds to even.
    expect([...warm]).toEqual([146, 112, 82, 255]);
  });
});

describe("scrim", () => {
  it.each([
    ["#abc", { r: 170, g: 187, b: 204, a: 1 }],
    ["#11223380", { r: 17, g: 34, b: 51, a: 128 / 255 }],
    ["rgba(10, 20, 30, 0.5)", { r: 10, g: 20, b: 30, a: 0.5 }],
    ["rgb(10 20 30)", { r: 10, g: 20, b: 30, a: 1 }],
    ["tomato", { r: 0, g: 0, b: 0, a: 1 }],
  ])("reads %s", (text, expected) => {
    expect(parseColor(text)).toEqual(expected);
  });

  it("fades from the solid edge with the colour's own alpha scaled per stop", () => {
    const { ctx } = recordingContext();
    const gradient = scrimStyle(ctx, "rgba(0,0,0,0.5)", "bottom", 100, 40) as unknown as {
      args: number[];
      stops: [number, string][];
    };
    expect(gradient.args).toEqual([0, 20, 0, -20]);
    expect(gradient.stops.map(([, color]) => color)).toEqual([
      "rgba(0,0,0,0.5)",
      "rgba(0,0,0,0.36)",
      "rgba(0,0,0,0.19)",
      "rgba(0,0,0,0.06)",
      "rgba(0,0,0,0)",
    ]);
  });
});

describe("QR code", () => {
  it("gives 21 modules in a 290 px square 29 cells of 10 px and merges a dark pair into one 20 px run", () => {
    // Row 0: modules 0 and 1 dark (binary 1100 = "c"), the rest light.
    const modules = "c".padEnd(Math.ceil((21 * 21) / 4), "0");
    const rects = qrRects({ size: 21, modules }, 290);
    expect(rects).toEqual([[-145 + 40, -145 + 40, 20, 10]]);
  });

  it("treats missing modules as light and centres the code in the box with its background", () => {
    const el = {
      ...frame,
      type: "qr",
      size: 2,
      modules: "9",
      color: "#000",
      bg: "#fff",
      url: "",
      ratio: 1,
    } as unknown as QrElement;
    const recording = recordingContext();
    drawQr(recording.ctx, el, { x: 0, y: 0, w: 200, h: 100 });
    const fills = recording.ops("fillRect");
    expect(fills[0]?.args).toEqual([-100, -50, 200, 100]);
    // "9" = 1001: (0,0) and (1,1) dark, each one 10 px cell of a 10-cell square.
    expect(fills.slice(1).map((call) => call.args)).toEqual([
      [-50 + 40, -50 + 40, 10, 10],
      [-50 + 50, -50 + 50, 10, 10],
    ]);
  });
});

describe("PixelLru", () => {
  it("evicts the least recently used by pixels and never keeps what exceeds the budget", () => {
    const evicted = vi.fn();
    const lru = new PixelLru<string>(100, evicted);
    lru.set("a", "A", 40);
    lru.set("b", "B", 40);
    expect(lru.get("a")).toBe("A");
    lru.set("c", "C", 40);
    expect(evicted).toHaveBeenCalledWith("B", "b");
    expect([lru.size, lru.pixels]).toEqual([2, 80]);
    lru.set("huge", "H", 101);
    expect(lru.get("huge")).toBeUndefined();
    lru.set("a", "A2", 10);
    expect(evicted).toHaveBeenCalledWith("A", "a");
    lru.clear();
    expect([lru.size, lru.pixels]).toEqual([0, 0]);
    expect(evicted).toHaveBeenCalledTimes(4);
  });
});
