import { describe, expect, it } from "vitest";
import { tiffPredict16, tiffPredict8, u16ToLe } from "./tiff-predictor";

describe("horizontal predictor", () => {
  it("replaces each sample by its difference to the same channel of the pixel before, row by row", () => {
    const rgb = Uint8Array.of(10, 20, 30, 5, 25, 30, 255, 0, 1, /* row 2 */ 1, 2, 3, 0, 0, 0, 1, 1, 1);
    tiffPredict8(rgb, 3, 2);
    expect([...rgb]).toEqual([10, 20, 30, 251, 5, 0, 250, 231, 227, 1, 2, 3, 255, 254, 253, 1, 1, 1]);
  });

  it("works on 16-bit sample values modulo 65536 before they become bytes", () => {
    const rgb = Uint16Array.of(1000, 0, 65535, 999, 1, 0);
    tiffPredict16(rgb, 2, 1);
    expect([...rgb]).toEqual([1000, 0, 65535, 65535, 1, 1]);
    expect([...u16ToLe(rgb)]).toEqual([0xe8, 0x03, 0, 0, 0xff, 0xff, 0xff, 0xff, 1, 0, 1, 0]);
  });

  it.each([
    ["a NaN width", NaN, 2, 18],
    ["a zero width", 0, 2, 18],
    ["a fractional width", 1.5, 2, 18],
    ["negative rows", 3, -2, 18],
    ["samples for fewer rows", 3, 3, 18],
    ["samples for more rows", 3, 1, 18],
  ])("refuses %s", (_name, width, rows, samples) => {
    expect(() => tiffPredict8(new Uint8Array(samples), width, rows)).toThrow("Kích thước ảnh TIFF không hợp lệ");
    expect(() => tiffPredict16(new Uint16Array(samples), width, rows)).toThrow("Kích thước ảnh TIFF không hợp lệ");
  });

  it("leaves rows of a one-pixel-wide image unchanged", () => {
    const rgb = Uint8Array.of(1, 2, 3, 200, 100, 50);
    tiffPredict8(rgb, 1, 2);
    expect([...rgb]).toEqual([1, 2, 3, 200, 100, 50]);
  });
});
