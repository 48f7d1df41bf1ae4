import { describe, expect, it } from "vitest";
import { encodingFor, uncompressedSheetBytes, type PrintFormat } from "./export-options";

describe("encodingFor", () => {
  it.each<[PrintFormat, unknown]>([
    [{ kind: "jpg" }, { kind: "jpeg", quality: 1 }],
    [
      { kind: "pdf", images: "jpeg" },
      { kind: "jpeg", quality: 1 },
    ],
    [{ kind: "pdf", images: "lossless" }, { kind: "flate" }],
    [
      { kind: "tiff", bits: 16, compression: "lzw" },
      { kind: "tiff", bits: 16, compression: "lzw" },
    ],
  ])("%o is encoded as %o", (format, encoding) => {
    expect(encodingFor(format)).toEqual(encoding);
  });

  it("sizes an uncompressed sheet by its sample depth", () => {
    expect(uncompressedSheetBytes(2398, 1217, 8)).toBe(8_755_098);
    expect(uncompressedSheetBytes(2398, 1217, 16)).toBe(17_510_196);
  });
});
