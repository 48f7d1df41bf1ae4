import { describe, expect, it } from "vitest";
import { utf8Decode, utf8Encode } from "./utf8";

const bytes = (...values: number[]) => Uint8Array.from(values);
const reference = new TextDecoder("utf-8", { ignoreBOM: true });

describe("utf8Encode and utf8Decode", () => {
  it.each([
    ["ASCII", "Quilmora"],
    ["Vietnamese marks", "Ảnh cưới Đà Lạt – kỷ yếu"],
    ["emoji beyond the basic plane", "Chúc mừng 🎉👰🏻‍♀️💍"],
    ["a byte-order mark", "\uFEFFgóp ý"],
    ["empty text", ""],
  ])("round-trips %s, byte for byte like the platform encoder", (_case, text) => {
    const encoded = utf8Encode(text);
    expect(encoded).toEqual(new TextEncoder().encode(text));
    expect(utf8Decode(encoded)).toBe(text);
  });

  it("sends a lone surrogate as U+FFFD", () => {
    expect(utf8Encode("a\uD83Db")).toEqual(bytes(0x61, 0xef, 0xbf, 0xbd, 0x62));
  });

  it.each([
    ["a stray continuation byte", bytes(0x61, 0x80, 0x62), "a\uFFFDb"],
    ["a sequence cut short at the end", bytes(0x61, 0xe1, 0xba), "a\uFFFD"],
    ["a sequence broken by an ASCII byte", bytes(0xe1, 0x41), "\uFFFDA"],
    ["an overlong slash", bytes(0xc0, 0xaf), "\uFFFD\uFFFD"],
    ["an encoded surrogate", bytes(0xed, 0xa0, 0x80), "\uFFFD\uFFFD\uFFFD"],
    ["a value past U+10FFFF", bytes(0xf4, 0x90, 0x80, 0x80), "\uFFFD\uFFFD\uFFFD\uFFFD"],
    ["a lead byte that never starts a sequence", bytes(0xff, 0xf8, 0x88, 0x80, 0x80, 0x80), "\uFFFD".repeat(6)],
  ])("turns %s into U+FFFD without throwing", (_case, input, expected) => {
    expect(utf8Decode(input)).toBe(expected);
    expect(utf8Decode(input)).toBe(reference.decode(input));
  });

  it("decodes random bytes exactly as the platform decoder replaces them", () => {
    let state = 12345;
    const random = () => (state = (state * 1664525 + 1013904223) >>> 0) / 2 ** 32;
    for (let round = 0; round < 500; round += 1) {
      const length = Math.floor(random() * 40);
      // Bias towards bytes that start or continue multi-byte sequences, where the faults hide.
      const input = Uint8Array.from({ length }, () =>
        random() < 0.3 ? Math.floor(random() * 128) : 128 + Math.floor(random() * 128),
      );
      expect(utf8Decode(input), `bytes ${[...input].join(",")}`).toBe(reference.decode(input));
    }
  });

  it("decodes a text longer than one argument list", () => {
    const text = "ả😀".repeat(100_000);
    expect(utf8Decode(utf8Encode(text))).toBe(text);
  });
});
