import { describe, expect, it } from "vitest";
import { base64Decode, base64Encode } from "./base64";
import { utf8Decode, utf8Encode } from "./utf8";

describe("base64Encode and base64Decode", () => {
  it.each([
    ["", ""],
    ["f", "Zg=="],
    ["fo", "Zm8="],
    ["foo", "Zm9v"],
    ["foob", "Zm9vYg=="],
  ])("encodes %j as %j", (text, encoded) => {
    expect(base64Encode(utf8Encode(text))).toBe(encoded);
    expect(base64Decode(encoded)).toEqual(utf8Encode(text));
  });

  it("round-trips the UTF-8 bytes of texts with emoji, matching the platform's base64", () => {
    for (const text of ["Góp ý: đẹp lắm 😍", "🎉".repeat(33), "\u0000\u00ff", "QUILMORA-GOP-Y"]) {
      const encoded = base64Encode(utf8Encode(text));
      expect(encoded).toBe(btoa(String.fromCharCode(...new TextEncoder().encode(text))));
      expect(utf8Decode(base64Decode(encoded))).toBe(text);
    }
  });

  it("round-trips every byte value", () => {
    const all = Uint8Array.from({ length: 256 }, (_, i) => i);
    expect(base64Decode(base64Encode(all))).toEqual(all);
  });

  it("ignores line breaks, blanks and padding inside pasted text", () => {
    const encoded = base64Encode(utf8Encode("Cảm ơn anh chị rất nhiều!"));
    const pasted = `  ${encoded.slice(0, 10)}\r\n${encoded.slice(10, 20)}\n \t${encoded.slice(20)}\n`;
    expect(utf8Decode(base64Decode(pasted))).toBe("Cảm ơn anh chị rất nhiều!");
  });

  it("keeps one byte per character beyond the first of a short last group", () => {
    expect(base64Decode("Zm9vYg")).toEqual(utf8Encode("foob"));
    expect(base64Decode("Zm9vYmE")).toEqual(utf8Encode("fooba"));
    expect(base64Decode("Zm9vY")).toEqual(utf8Encode("foo"));
  });
});
