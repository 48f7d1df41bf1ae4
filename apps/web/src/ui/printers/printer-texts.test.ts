import { describe, expect, it } from "vitest";
import { byteSizeText, describePrintFile, distanceText } from "./printer-texts";

const MIB = 1024 ** 2;
const GIB = 1024 ** 3;

describe("printer texts", () => {
  it.each([
    [0.4, "dưới 1 km"],
    [1, "1,0 km"],
    [9.94, "9,9 km"],
    [12.5, "13 km"],
    [1234.4, "1.234 km"],
  ])("a lab %s km away reads %s", (km, text) => expect(distanceText(km)).toBe(text));

  it.each([
    [1, "1 MB"],
    [0.4 * MIB, "1 MB"],
    [1023.6 * MIB, "1024 MB"],
    [GIB, "1,0 GB"],
    [2.5 * GIB, "2,5 GB"],
  ])("%s bytes read %s", (bytes, text) => expect(byteSizeText(bytes)).toBe(text));

  it("names the kind, resolution and colour space, and the bleed only when the files carry it", () => {
    const tiff = { format: { kind: "tiff", bits: 16, compression: "lzw" }, dpi: 400, colorSpace: "adobe-rgb" } as const;
    expect(describePrintFile({ ...tiff, withBleed: false })).toBe("TIFF 400 DPI, Adobe RGB (1998)");
    expect(describePrintFile({ ...tiff, withBleed: true })).toBe("TIFF 400 DPI, Adobe RGB (1998), có vùng xén");
  });
});
