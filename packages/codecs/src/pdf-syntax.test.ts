import { describe, expect, it } from "vitest";
import { pdfDate, pdfNumber, pdfTextString } from "./pdf-syntax";

describe("PDF syntax", () => {
  it.each([
    [(210 * 72) / 25.4, "595.276"],
    [12, "12"],
    [0.1 + 0.2, "0.3"],
    [-0.0004, "0"],
    [-0.0005, "0"],
    [0.0005, "0.001"],
    [-1.2345, "-1.234"],
    [1e-7, "0"],
    [123456789.0004, "123456789"],
  ])("writes %s as %s", (value, text) => {
    expect(pdfNumber(value)).toBe(text);
  });

  it.each([NaN, Infinity, -Infinity])("refuses to write %s", (value) => {
    expect(() => pdfNumber(value)).toThrow("Số không hợp lệ trong PDF");
  });

  it("writes text as UTF-16 hex with a byte-order mark", () => {
    expect(pdfTextString("Đà Lạt")).toBe("<FEFF011000E00020004C1EA10074>");
    expect(pdfTextString("A😀")).toBe("<FEFF0041D83DDE00>");
  });

  it("writes dates in UTC", () => {
    expect(pdfDate(new Date(Date.UTC(2026, 0, 5, 7, 8, 9)))).toBe("(D:20260105070809Z)");
  });
});
