import { describe, expect, it } from "vitest";
import type { Album, Background, Pane } from "../album/album-types";
import type { Element } from "../elements/element-types";
import { album, pane, photo, photoEl, spread, textEl } from "../testing/album-fixture";
import { contrastRatio, hexToRgb, hslToRgb, luminance, rgbToHex, rgbToHsl } from "./color-math";
import { extractPalette } from "./extract-palette";
import {
  INK_ON_DARK,
  INK_ON_LIGHT,
  applyPhotoTones,
  panesPalette,
  paperSuggestions,
  paperTint,
  readableAccent,
  spreadPalette,
} from "./photo-tones";

type Pixel = [number, number, number, number?];
const rgba = (...pixels: Pixel[]) => Uint8ClampedArray.from(pixels.flatMap(([r, g, b, a]) => [r, g, b, a ?? 255]));
const repeat = (n: number, pixel: Pixel): Pixel[] => Array.from({ length: n }, () => pixel);

describe("colour arithmetic", () => {
  it.each<[string, ReturnType<typeof hexToRgb>]>([
    ["#AABBCC", { r: 170, g: 187, b: 204 }],
    [" aabbcc ", { r: 170, g: 187, b: 204 }],
    ["#abc", undefined],
    ["#12345g", undefined],
    ["##123456", undefined],
  ])("hexToRgb(%j)", (text, rgb) => {
    expect(hexToRgb(text)).toEqual(rgb);
  });

  it("writes upper-case hex with channels rounded and held to 0-255", () => {
    expect(rgbToHex({ r: 254.6, g: -3, b: 300 })).toBe("#FF00FF");
    expect(rgbToHex({ r: 10, g: 171, b: 205.4 })).toBe("#0AABCD");
  });

  it("converts HSL both ways", () => {
    expect(rgbToHsl({ r: 255, g: 0, b: 0 })).toEqual({ h: 0, s: 1, l: 0.5 });
    expect(rgbToHsl({ r: 128, g: 128, b: 128 })).toMatchObject({ s: 0 });
    for (const hex of ["#3A7BD5", "#D5A33A", "#1D1D1F", "#F5F2EC", "#7F00FF"]) {
      expect(rgbToHex(hslToRgb(rgbToHsl(hexToRgb(hex)!)))).toBe(hex);
    }
  });

  it("gives WCAG luminance and contrast", () => {
    expect(luminance({ r: 255, g: 255, b: 255 })).toBeCloseTo(1, 12);
    expect(contrastRatio({ r: 0, g: 0, b: 0 }, { r: 255, g: 255, b: 255 })).toBeCloseTo(21, 12);
    expect(contrastRatio(hexToRgb("#767676")!, hexToRgb("#FFFFFF")!)).toBeCloseTo(4.54, 2);
  });
});

describe("extractPalette", () => {
  it("gives one colour for a single-colour image, at the centre of its 5-bit cell", () => {
    expect(extractPalette(rgba(...repeat(64, [200, 100, 50])), 8, 8)).toEqual(["#CC6434"]);
  });

  it("gives nothing for a fully transparent image and ignores nearly transparent pixels", () => {
    expect(extractPalette(rgba(...repeat(16, [10, 200, 30, 0])), 4, 4)).toEqual([]);
    const mixed = rgba(...repeat(8, [250, 0, 0, 124]), ...repeat(8, [0, 0, 250]));
    expect(extractPalette(mixed, 4, 4)).toEqual(["#0404FC"]);
  });

  it("orders the colours by pixel count and keeps at most `count`", () => {
    const pixels = rgba(...repeat(60, [240, 20, 20]), ...repeat(30, [20, 240, 20]), ...repeat(10, [20, 20, 240]));
    expect(extractPalette(pixels, 10, 10)).toEqual(["#F41414", "#14F414", "#1414F4"]);
    expect(extractPalette(pixels, 10, 10, 2)).toHaveLength(2);
  });

  it("samples every step-th pixel", () => {
    const striped = rgba(...Array.from({ length: 32 }, (_, i): Pixel => (i % 2 ? [0, 0, 0] : [255, 255, 255])));
    expect(extractPalette(striped, 8, 4, 5, 2)).toEqual(["#FCFCFC"]);
  });

  it("keeps a few colours of a smooth gradient, each a real cell average", () => {
    const pixels = new Uint8ClampedArray(64 * 64 * 4);
    for (let i = 0; i < 64 * 64; i++) pixels.set([(i % 64) * 4, Math.floor(i / 64) * 4, 128, 255], i * 4);
    const palette = extractPalette(pixels, 64, 64);
    expect(palette).toHaveLength(5);
    expect(new Set(palette).size).toBe(5);
    for (const hex of palette) expect(hex).toMatch(/^#[0-9A-F]{6}$/);
  });
});

const GREYS = ["#202020", "#808080", "#EEEEEE"];
const TEAL = "#2F8F83";

describe("paper tints and suggestions", () => {
  it("finds no tint or suggestion in a palette of greys", () => {
    expect(paperTint(GREYS)).toBeUndefined();
    expect(paperTint(GREYS, true)).toBeUndefined();
    expect(paperSuggestions(GREYS)).toEqual([]);
  });

  it("tints light and dark paper in the first characterful colour's hue", () => {
    const palette = ["#FAFAFA", "#050505", TEAL];
    const hue = rgbToHsl(hexToRgb(TEAL)!).h;
    const light = rgbToHsl(hexToRgb(paperTint(palette)!)!);
    const dark = rgbToHsl(hexToRgb(paperTint(palette, true)!)!);
    expect(light.l).toBeCloseTo(0.955, 2);
    expect(dark.l).toBeCloseTo(0.11, 2);
    expect(light.h).toBeCloseTo(hue, -1);
    expect(dark.h).toBeCloseTo(hue, -1);
    expect(paperSuggestions(palette)).toHaveLength(4);
    expect(paperSuggestions(palette)[0]).toBe(paperTint(palette));
    expect(paperSuggestions(palette)[3]).toBe(paperTint(palette, true));
  });
});

describe("readableAccent", () => {
  it("walks a pale yellow darker on white paper until it reaches 4.5:1", () => {
    const accent = readableAccent(["#F7F1B5"], "#FFFFFF");
    const white = hexToRgb("#FFFFFF")!;
    const hsl = rgbToHsl(hexToRgb(accent)!);
    expect(contrastRatio(hexToRgb(accent)!, white)).toBeGreaterThanOrEqual(4.5);
    // One step lighter would not have been enough.
    const lighter = hslToRgb({ h: hsl.h, s: hsl.s, l: hsl.l + 0.03 });
    expect(contrastRatio(hexToRgb(rgbToHex(lighter))!, white)).toBeLessThan(4.5);
    expect(hsl.s).toBeLessThanOrEqual(0.551);
  });

  it("walks lighter on dark paper and falls back to the neutral inks", () => {
    const onDark = readableAccent([TEAL], "#101010");
    expect(contrastRatio(hexToRgb(onDark)!, hexToRgb("#101010")!)).toBeGreaterThanOrEqual(4.5);
    expect(rgbToHsl(hexToRgb(onDark)!).l).toBeGreaterThanOrEqual(0.69);
    expect(readableAccent(GREYS, "#101010")).toBe(INK_ON_DARK);
    expect(readableAccent(GREYS, "not a colour")).toBe(INK_ON_LIGHT);
  });
});

/** Photos whose stored palettes drive the tones. */
const tonedPhotos = [
  photo("p1", { analysis: { v: 2, hash: "0000000000000000", sharp: 1, palette: [TEAL, "#2A8A80", "#E0E0E0"] } }),
  photo("p2", { analysis: { v: 2, hash: "0000000000000000", sharp: 1, palette: ["#C0392B"] } }),
  photo("p3", { analysis: { v: 2, hash: "0000000000000000", sharp: 1 } }),
];

describe("panesPalette", () => {
  it("merges near colours and weighs by frame area, rank and full panes", () => {
    const value = album({ photos: tonedPhotos });
    const small = pane("a", "left", [
      photoEl("e1", "p1", 0, { w: 10, h: 10 }),
      photoEl("e2", "p2", 0, { w: 10, h: 10 }),
    ]);
    // Teal and its near twin merge: 100 x (1 + 0.7) outweighs red's 100 x 1.
    expect(panesPalette(value, [small])[0]).toMatch(/^#2[CD]8[CD]8[12]$/);
    expect(panesPalette(value, [small])).toHaveLength(3);
    const big = pane("b", "full", [photoEl("e3", "p2", 0, { w: 60, h: 60 })]);
    expect(panesPalette(value, [small, big])[0]).toBe("#C0392B");
    expect(panesPalette(value, [small], 1)).toHaveLength(1);
    expect(panesPalette(value, [pane("c", "full", [photoEl("e4", "p3"), photoEl("e5", null)])])).toEqual([]);
  });
});

describe("applyPhotoTones", () => {
  const colored = (id: string, background: Background, elements: readonly Element[]): Pane => ({
    ...pane(id, "full", elements),
    background,
  });
  const base = (panes: Pane[]): Album =>
    album({
      photos: tonedPhotos,
      spreads: [spread("s1", ...panes), spread("s2", pane("q", "full", [photoEl("e9", "p3")]))],
    });

  it("tints white paper and recolours neutral dark text, typography and monograms; coloured text stays", () => {
    const elements: Element[] = [
      photoEl("ph", "p1", 0, { w: 50, h: 50 }),
      textEl("dark", { color: "#222222" }),
      textEl("blue", { color: "#1E40FF" }),
      { ...textEl("white"), color: "#FFFFFF" } as Element,
      {
        id: "ty",
        type: "typo",
        assetId: "a",
        color: "#111111",
        ratio: 1,
        x: 0,
        y: 0,
        w: 1,
        h: 1,
        rotation: 0,
        opacity: 1,
        locked: false,
      },
      {
        id: "to",
        type: "typo",
        assetId: "a",
        color: "original",
        ratio: 1,
        x: 0,
        y: 0,
        w: 1,
        h: 1,
        rotation: 0,
        opacity: 1,
        locked: false,
      },
      {
        id: "tm",
        type: "typo",
        assetId: "a",
        color: "#111111",
        metal: "gold",
        ratio: 1,
        x: 0,
        y: 0,
        w: 1,
        h: 1,
        rotation: 0,
        opacity: 1,
        locked: false,
      },
      {
        id: "mo",
        type: "design",
        designId: "d",
        fields: {},
        color: "#3A3632",
        accent: "#8C7A5B",
        ratio: 1,
        x: 0,
        y: 0,
        w: 1,
        h: 1,
        rotation: 0,
        opacity: 1,
        locked: false,
      },
    ];
    const before = base([colored("f", { type: "color", color: "#FFFFFF" }, elements)]);
    const after = applyPhotoTones(before);
    const toned = after.spreads[0]!.panes[0]!;
    const palette = spreadPalette(before, before.spreads[0]!);
    const paper = paperTint(palette)!;
    const accent = readableAccent(palette, paper);
    expect(toned.background).toEqual({ type: "color", color: paper });
    expect(toned.elements.map((e) => ("color" in e ? e.color : null))).toEqual([
      null,
      accent,
      "#1E40FF",
      "#FFFFFF",
      accent,
      "original",
      "#111111",
      accent,
    ]);
    expect(toned.elements[7]).toMatchObject({ accent: "#8C7A5B" });
    expect(toned.elements[2]).toBe(elements[2]);
    // The spread whose photo has no palette keeps its identity.
    expect(after.spreads[1]).toBe(before.spreads[1]);
  });

  it.each<[string, Background, (next: Background, palette: string[]) => void]>([
    [
      "black paper turns dark-tinted",
      { type: "color", color: "#000000" },
      (b, palette) => expect(b).toEqual({ type: "color", color: paperTint(palette, true) }),
    ],
    [
      "a mid grey stays",
      { type: "color", color: "#808080" },
      (b) => expect(b).toEqual({ type: "color", color: "#808080" }),
    ],
    [
      "a gradient stays",
      { type: "gradient", from: "#FFFFFF", to: "#000000", angle: 0 },
      (b) => expect(b.type).toBe("gradient"),
    ],
    [
      "an untinted texture stays",
      { type: "texture", assetId: "paper" },
      (b) => expect(b).toEqual({ type: "texture", assetId: "paper" }),
    ],
    [
      "a tinted texture gets the light tint and an ink of 3:1",
      { type: "texture", assetId: "dots", tint: { ground: "#FFFFFF", ink: "#000000" } },
      (b, palette) => {
        const tint = (b as Extract<Background, { type: "texture" }>).tint!;
        expect(tint.ground).toBe(paperTint(palette));
        expect(contrastRatio(hexToRgb(tint.ink)!, hexToRgb(tint.ground)!)).toBeGreaterThanOrEqual(3);
      },
    ],
  ])("%s", (_, background, check) => {
    const before = base([colored("f", background, [photoEl("ph", "p1")])]);
    check(applyPhotoTones(before).spreads[0]!.panes[0]!.background, spreadPalette(before, before.spreads[0]!));
  });

  it("leaves dark paper's text alone, touches only listed spreads and returns the same album when nothing changes", () => {
    const dark = base([
      colored("f", { type: "color", color: "#000000" }, [photoEl("ph", "p1"), textEl("t", { color: "#222222" })]),
    ]);
    expect(applyPhotoTones(dark).spreads[0]!.panes[0]!.elements[1]).toMatchObject({ color: "#222222" });
    const white = base([colored("f", { type: "color", color: "#FFFFFF" }, [photoEl("ph", "p1")])]);
    expect(applyPhotoTones(white, new Set(["s2"]))).toBe(white);
    const once = applyPhotoTones(white);
    expect(once).not.toBe(white);
    const grey = base([colored("f", { type: "color", color: "#808080" }, [photoEl("ph", "p1")])]);
    expect(applyPhotoTones(grey)).toBe(grey);
  });

  it("uses the spread's palette for a pane without photos of its own", () => {
    const before = base([
      colored("l", { type: "color", color: "#FFFFFF" }, []),
      colored("r", { type: "color", color: "#FFFFFF" }, [photoEl("ph", "p2")]),
    ]);
    const [left, right] = applyPhotoTones(before).spreads[0]!.panes;
    expect(left!.background).toEqual({ type: "color", color: paperTint(["#C0392B"]) });
    expect(right!.background).toEqual(left!.background);
  });
});
