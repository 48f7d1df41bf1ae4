const ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

const VALUES: ReadonlyMap<string, number> = new Map([...ALPHABET].map((char, index) => [char, index]));

/** Standard alphabet with "=" padding. */
export function base64Encode(bytes: Uint8Array): string {
  let out = "";
  for (let i = 0; i < bytes.length; i += 3) {
    const b0 = bytes[i] as number;
    const b1 = bytes[i + 1];
    const b2 = bytes[i + 2];
    const n = (b0 << 16) | ((b1 ?? 0) << 8) | (b2 ?? 0);
    out += ALPHABET[(n >> 18) & 63];
    out += ALPHABET[(n >> 12) & 63];
    out += b1 === undefined ? "=" : ALPHABET[(n >> 6) & 63];
    out += b2 === undefined ? "=" : ALPHABET[n & 63];
  }
  return out;
}

/**
 * Lenient decoding for pasted text: every character outside the alphabet (white space, line breaks, "=") is
 * dropped first. A short last group gives as many bytes as it has characters beyond the first.
 */
export function base64Decode(text: string): Uint8Array {
  const digits: number[] = [];
  for (const char of text) {
    const value = VALUES.get(char);
    if (value !== undefined) digits.push(value);
  }
  const out: number[] = [];
  for (let i = 0; i < digits.length; i += 4) {
    const count = Math.min(4, digits.length - i);
    const n =
      ((digits[i] ?? 0) << 18) | ((digits[i + 1] ?? 0) << 12) | ((digits[i + 2] ?? 0) << 6) | (digits[i + 3] ?? 0);
    const bytes = [(n >> 16) & 255, (n >> 8) & 255, n & 255];
    out.push(...bytes.slice(0, count - 1));
  }
  return Uint8Array.from(out);
}
