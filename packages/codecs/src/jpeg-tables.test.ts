import { describe, expect, it } from "vitest";
import {
  AC_LUMINANCE_CODES,
  BASE_CHROMINANCE_QUANT,
  BASE_LUMINANCE_QUANT,
  DC_LUMINANCE,
  DC_LUMINANCE_CODES,
  ZIGZAG,
  ZIGZAG_NATURAL,
  huffmanCodes,
  jpegQuantTables,
} from "./jpeg-tables";

describe("jpegQuantTables", () => {
  it.each([
    ["quality 1 gives all ones", 1, () => 1, () => 1],
    [
      "quality 0.5 gives the base tables",
      0.5,
      (i: number) => BASE_LUMINANCE_QUANT[i],
      (i: number) => BASE_CHROMINANCE_QUANT[i],
    ],
    ["quality 0.01 clamps to 255", 0.01, () => 255, () => 255],
    ["a quality near 0 is taken as 1 %", 0.0001, () => 255, () => 255],
  ])("%s", (_name, quality, luminance, chrominance) => {
    const tables = jpegQuantTables(quality);
    expect([...tables.luminance]).toEqual(Array.from({ length: 64 }, (_, i) => luminance(i)));
    expect([...tables.chrominance]).toEqual(Array.from({ length: 64 }, (_, i) => chrominance(i)));
  });

  it.each([NaN, Infinity, -Infinity, 0, -0.5, 1.01, 95])("refuses a quality of %s", (quality) => {
    expect(() => jpegQuantTables(quality)).toThrow("Chất lượng JPEG không hợp lệ");
  });

  it("uses a fractional scale below 50 %", () => {
    // Q = 30: scale 166.67, so 16 → floor((16·166.67 + 50) / 100) = 27.
    expect(jpegQuantTables(0.3).luminance[0]).toBe(27);
    expect(jpegQuantTables(0.95).luminance[0]).toBe(2);
  });
});

describe("tables", () => {
  it("keeps zigzag and its inverse consistent", () => {
    ZIGZAG_NATURAL.forEach((natural, k) => expect(ZIGZAG[natural]).toBe(k));
    expect(ZIGZAG_NATURAL.slice(0, 6)).toEqual([0, 1, 8, 16, 9, 2]);
  });

  it("builds canonical Huffman codes", () => {
    expect([DC_LUMINANCE_CODES.code[0], DC_LUMINANCE_CODES.length[0]]).toEqual([0b00, 2]);
    expect([DC_LUMINANCE_CODES.code[11], DC_LUMINANCE_CODES.length[11]]).toEqual([0b111111110, 9]);
    expect([AC_LUMINANCE_CODES.code[0x00], AC_LUMINANCE_CODES.length[0x00]]).toEqual([0b1010, 4]);
    expect([AC_LUMINANCE_CODES.code[0xf0], AC_LUMINANCE_CODES.length[0xf0]]).toEqual([0b11111111001, 11]);
    expect(AC_LUMINANCE_CODES.length[0x0b]).toBe(0);
  });

  const counts = DC_LUMINANCE.counts;
  it.each([
    ["15 code-length counts", { counts: counts.slice(1), symbols: DC_LUMINANCE.symbols }],
    ["a NaN count", { counts: [NaN, ...counts.slice(1)], symbols: DC_LUMINANCE.symbols }],
    ["a fractional count", { counts: [0.5, ...counts.slice(1)], symbols: DC_LUMINANCE.symbols }],
    [
      "counts that add up to more symbols than given",
      { counts: [1, ...counts.slice(1)], symbols: DC_LUMINANCE.symbols },
    ],
    ["a symbol beyond a byte", { counts, symbols: [...DC_LUMINANCE.symbols.slice(1), 256] }],
    ["three codes of one bit", { counts: [3, ...new Array<number>(15).fill(0)], symbols: [0, 1, 2] }],
  ])("refuses a Huffman table with %s", (_name, spec) => {
    expect(() => huffmanCodes(spec)).toThrow("Bảng Huffman không hợp lệ");
  });
});
