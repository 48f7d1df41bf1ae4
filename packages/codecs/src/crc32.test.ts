import { describe, expect, it } from "vitest";
import { crc32 } from "./crc32";

describe("crc32", () => {
  const text = new TextEncoder().encode("123456789");

  it("gives the standard check value and 0 for no data", () => {
    expect(crc32(text)).toBe(0xcbf43926);
    expect(crc32(new Uint8Array(0))).toBe(0);
  });

  it("continues a running value across parts", () => {
    expect(crc32(text.subarray(4), crc32(text.subarray(0, 4)))).toBe(0xcbf43926);
  });

  it.each([NaN, -1, 1.5, 2 ** 32])("refuses a running value of %s", (previous) => {
    expect(() => crc32(text, previous)).toThrow("CRC-32 không hợp lệ");
  });
});
