import { describe, expect, it } from "vitest";
import { colorTableBody, colorTableBodyLength } from "./color-table-body";
import { rgbExtractorTables } from "./extractor-tables";

describe("colorTableBody", () => {
  it.each([
    ["u8", 8, 67657],
    ["u8", 16, 133194],
    ["f16", 8, 327753],
    ["f16", 16, 393290],
  ] as const)("%s input at %i bits is %i bytes", (input, bits, size) => {
    expect(colorTableBodyLength(input, bits)).toBe(size);
    expect(colorTableBody(rgbExtractorTables("display-p3", "adobe-rgb", bits), input).length).toBe(size);
  });

  it("lays out the matrix, the decode table and the encode table little-endian", () => {
    const tables = rgbExtractorTables("display-p3", "adobe-rgb", 16);
    const body = colorTableBody(tables, "f16");
    const view = new DataView(body.buffer);
    for (let i = 0; i < 9; i++) expect(view.getFloat64(i * 8, true)).toBe(tables.matrix[i]);
    const decHalf = tables.decHalf();
    for (const h of [0, 0x3555, 0x3c00, 0x7e00]) expect(view.getFloat32(72 + h * 4, true)).toBe(decHalf[h]);
    const enc = 72 + 65536 * 4;
    for (const i of [0, 1, 40000, 65536]) expect(view.getUint16(enc + i * 2, true)).toBe(tables.enc[i]);

    const u8Body = colorTableBody(rgbExtractorTables("srgb", "adobe-rgb", 8), "u8");
    const u8View = new DataView(u8Body.buffer);
    expect(u8View.getFloat64(72 + 255 * 8, true)).toBe(1);
    expect(u8Body[72 + 2048 + 65536]).toBe(255);
  });

  it("sends the plain scale in the same space and the shared half table", () => {
    const tables = rgbExtractorTables("srgb", "srgb", 8);
    expect(tables.same).toBe(true);
    expect(tables.dec8[51]).toBe(51 / 255);
    expect(tables.decHalf()[0x3800]).toBe(0.5);
  });
});
