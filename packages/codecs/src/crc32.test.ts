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

  it("agrees with a bit-at-a-time sum on every length and offset around the wide steps", () => {
    const bitwise = (data: Uint8Array) => {
      let value = ~0;
      for (const byte of data) {
        value ^= byte;
        for (let k = 0; k < 8; k++) value = (value >>> 1) ^ (0xedb88320 & -(value & 1));
      }
      return ~value >>> 0;
    };
    const data = Uint8Array.from({ length: 80 }, (_, i) => (i * 151 + 7) & 0xff);
    for (let start = 0; start < 4; start++) {
      for (let end = start; end <= data.length; end++) {
        const part = data.subarray(start, end);
        expect(crc32(part)).toBe(bitwise(part));
        expect(crc32(part.subarray(5), crc32(part.subarray(0, 5)))).toBe(bitwise(part));
      }
    }
  });

  it.each([NaN, -1, 1.5, 2 ** 32])("refuses a running value of %s", (previous) => {
    expect(() => crc32(text, previous)).toThrow("CRC-32 không hợp lệ");
  });
});
