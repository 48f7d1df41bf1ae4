import { describe, expect, it } from "vitest";
import { rgbExtractorTables } from "./extractor-tables";
import { createRgbExtractor, createRgbExtractorFromTables, sqrtIndex } from "./rgb-extractor";
import { createRgbaConverter } from "./rgba-converter";
import { SPACES, conversionMatrix } from "./spaces";
import { decode, encode } from "./transfer";
import { seededRandom } from "./testing/random";

const NAN = 0x7e00;
const PLUS_INF = 0x7c00;
const MINUS_INF = 0xfc00;
const MINUS_ONE = 0xbc00;
const TWO = 0x4000;
const HALF = 0x3800;

function u8(...rgb: number[][]) {
  return { kind: "u8" as const, data: Uint8Array.from(rgb.flatMap((p) => [...p, 255])) };
}

function f16(...rgb: number[][]) {
  return { kind: "f16" as const, bits: Uint16Array.from(rgb.flatMap((p) => [...p, 0x3c00])) };
}

describe("createRgbExtractor", () => {
  it("re-scales 8-bit input without conversion in the same space", () => {
    expect([...createRgbExtractor("srgb", "srgb", 16)(u8([0, 128, 255]))]).toEqual([0, 32896, 65535]);
    expect([...createRgbExtractor("adobe-rgb", "adobe-rgb", 8)(u8([0, 128, 255], [7, 8, 9]))]).toEqual([
      0, 128, 255, 7, 8, 9,
    ]);
  });

  it.each([8, 16] as const)("maps odd half values in the same space at %i bits", (bits) => {
    const max = bits === 16 ? 65535 : 255;
    const out = createRgbExtractor("srgb", "srgb", bits)(f16([NAN, PLUS_INF, MINUS_INF], [MINUS_ONE, TWO, HALF]));
    expect([...out]).toEqual([0, max, 0, 0, max, Math.round(max / 2)]);
  });

  it.each([8, 16] as const)("maps odd half values through a conversion at %i bits", (bits) => {
    const max = bits === 16 ? 65535 : 255;
    const out = createRgbExtractor("srgb", "adobe-rgb", bits)(f16([NAN, NAN, NAN], [PLUS_INF, PLUS_INF, PLUS_INF]));
    expect([...out]).toEqual([0, 0, 0, max, max, max]);
  });

  it("clips linear results at the table ends", () => {
    const tables = rgbExtractorTables("display-p3", "srgb", 16);
    expect([tables.enc[0], tables.enc[65536]]).toEqual([0, 65535]);
    // Display P3 green lies outside sRGB: red goes negative, green above 1.
    expect([...createRgbExtractorFromTables(tables)(u8([0, 255, 0]))]).toEqual([0, 65535, 0]);
  });

  it("indexes the encode table by the square root, with NaN and non-positive values at 0", () => {
    expect([sqrtIndex(NaN), sqrtIndex(-1), sqrtIndex(0), sqrtIndex(0.25), sqrtIndex(1), sqrtIndex(5)]).toEqual([
      0, 0, 0, 32768, 65536, 65536,
    ]);
  });

  it("drops a trailing partial pixel and alpha", () => {
    const input = { kind: "u8" as const, data: Uint8Array.of(1, 2, 3, 4, 5, 6) };
    expect([...createRgbExtractor("srgb", "srgb", 8)(input)]).toEqual([1, 2, 3]);
  });

  it("stays within one 16-bit step of the exact conversion away from the deepest shadows", () => {
    const random = seededRandom(7);
    for (const [from, to] of [
      ["display-p3", "adobe-rgb"],
      ["srgb", "adobe-rgb"],
      ["display-p3", "srgb"],
    ] as const) {
      const extract = createRgbExtractor(from, to, 16);
      const m = conversionMatrix(from, to);
      for (let n = 0; n < 2000; n++) {
        const px = [0, 1, 2].map(() => 16 + Math.floor(random() * 240));
        const out = extract(u8(px));
        const lin = px.map((v) => decode(SPACES[from].transfer, v / 255));
        for (let c = 0; c < 3; c++) {
          const row = m[c as 0 | 1 | 2];
          const exact = Math.round(
            encode(SPACES[to].transfer, row[0] * lin[0]! + row[1] * lin[1]! + row[2] * lin[2]!) * 65535,
          );
          if (exact > 256) expect(Math.abs(out[c]! - exact)).toBeLessThanOrEqual(1);
        }
      }
    }
  });
});

describe("createRgbaConverter", () => {
  it("leaves the buffer untouched for the same space", () => {
    const rgba = Uint8Array.of(10, 20, 30, 40);
    createRgbaConverter("display-p3", "display-p3")(rgba);
    expect([...rgba]).toEqual([10, 20, 30, 40]);
  });

  it("keeps alpha and agrees with the 8-bit extractor within one code", () => {
    const random = seededRandom(11);
    const pixels = Array.from({ length: 4096 }, () => [0, 1, 2].map(() => Math.floor(random() * 256)));
    const input = u8(...pixels);
    const rgba = input.data.slice();
    createRgbaConverter("display-p3", "srgb")(rgba);
    const rgb = createRgbExtractor("display-p3", "srgb", 8)(input);
    for (let i = 0; i < pixels.length; i++) {
      expect(rgba[i * 4 + 3]).toBe(255);
      for (let c = 0; c < 3; c++) expect(Math.abs(rgba[i * 4 + c]! - rgb[i * 3 + c]!)).toBeLessThanOrEqual(1);
    }
  });
});
