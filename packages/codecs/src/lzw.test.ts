import { describe, expect, it } from "vitest";
import { lzwEncode } from "./lzw";
import { lzwDecode } from "./testing/lzw-decode";
import { seededRandom } from "@quilmora/color/testing/random";

describe("lzwEncode", () => {
  it("codes an empty input as clear, end of information and zero padding", () => {
    expect([...lzwEncode(new Uint8Array(0))]).toEqual([0x80, 0x40, 0x40]);
  });

  it.each([
    ["one byte", Uint8Array.of(7)],
    ["a run", new Uint8Array(100000).fill(9)],
    ["a ramp", Uint8Array.from({ length: 70000 }, (_, i) => i & 0xff)],
  ])("round-trips %s", (_name, input) => {
    // Buffer comparison: toEqual walks a typed array value by value, slowly.
    expect(Buffer.from(lzwDecode(lzwEncode(input)).bytes).equals(input)).toBe(true);
  });

  it("clears the full dictionary with a 12-bit clear code and carries on at 9 bits", () => {
    const random = seededRandom(3);
    const input = Uint8Array.from({ length: 20000 }, () => Math.floor(random() * 256));
    const { bytes, codes } = lzwDecode(lzwEncode(input));
    expect(Buffer.from(bytes).equals(input)).toBe(true);
    const clears = codes.map((c, i) => ({ ...c, i })).filter((c) => c.code === 256);
    expect(clears[0]).toEqual({ code: 256, width: 9, i: 0 });
    expect(clears.length).toBeGreaterThan(2);
    // The code that adds entry 4093 is written, then the clear: 3836 codes after the previous clear.
    expect(clears[1]).toEqual({ code: 256, width: 12, i: 1 + 3836 });
    expect(codes[clears[1]!.i + 1]!.width).toBe(9);
  });

  it("gives the same stream on every call, the dictionary being reused", () => {
    const random = seededRandom(4);
    const input = Uint8Array.from({ length: 9000 }, () => Math.floor(random() * 16));
    const first = lzwEncode(input);
    lzwEncode(Uint8Array.from({ length: 5000 }, () => Math.floor(random() * 256)));
    expect(lzwEncode(input)).toEqual(first);
  });

  it("writes end of information at the width a reader has reached after its last entry", () => {
    // 253 distinct pairs fill the table to 510 entries; the reader's last entry takes it to 511, so the
    // end code is read at 10 bits.
    for (let length = 250; length <= 262; length++) {
      const input = Uint8Array.from({ length }, (_, i) => i);
      expect(lzwDecode(lzwEncode(input)).bytes).toEqual(input);
    }
  });

  it("ends with a clear code when the reader's last entry fills the dictionary", () => {
    const random = seededRandom(5);
    const noise = Uint8Array.from({ length: 4400 }, () => Math.floor(random() * 256));
    let endedWithClear = 0;
    for (let length = 3800; length <= 4400; length++) {
      const input = noise.subarray(0, length);
      const { bytes, codes } = lzwDecode(lzwEncode(input));
      expect(Buffer.from(bytes).equals(input)).toBe(true);
      const [beforeLast, last] = codes.slice(-2);
      if (beforeLast!.code === 256) {
        expect([beforeLast!.width, last]).toEqual([12, { code: 257, width: 9 }]);
        endedWithClear++;
      }
    }
    expect(endedWithClear).toBe(1);
  });
});
