// A TIFF LZW decoder written independently of the encoder, for tests: it also reports each code with the width
// it was read at, so tests can see where clear codes fall. The table keeps each string as its prefix code and
// last byte, so decoding a long input stays quick.

export interface DecodedLzw {
  readonly bytes: Uint8Array;
  readonly codes: readonly { readonly code: number; readonly width: number }[];
}

export function lzwDecode(data: Uint8Array): DecodedLzw {
  const codes: { code: number; width: number }[] = [];
  let out = new Uint8Array(Math.max(1024, data.length * 4));
  let length = 0;
  let bitPos = 0;
  const read = (width: number): number => {
    let v = 0;
    for (let i = 0; i < width; i++, bitPos++) {
      const byte = data[bitPos >> 3];
      if (byte === undefined) throw new Error("LZW data ends without end of information");
      v = (v << 1) | ((byte >> (7 - (bitPos & 7))) & 1);
    }
    return v;
  };
  // Code c < 256 is the byte c; a later code is the string of prefix[c] followed by last[c].
  const prefix = new Int32Array(4096);
  const last = new Uint8Array(4096);
  const first = new Uint8Array(4096);
  const size = new Int32Array(4096);
  for (let c = 0; c < 256; c++) {
    last[c] = c;
    first[c] = c;
    size[c] = 1;
  }
  /** Appends the string of `code` and returns its first byte. */
  const write = (code: number): number => {
    const n = size[code]!;
    while (length + n + 1 > out.length) {
      const grown = new Uint8Array(out.length * 2);
      grown.set(out);
      out = grown;
    }
    for (let at = length + n - 1, c = code; at >= length; at--, c = prefix[c]!) out[at] = last[c]!;
    length += n;
    return first[code]!;
  };

  let next = 258;
  let width = 9;
  let previous = -1;
  for (;;) {
    const code = read(width);
    codes.push({ code, width });
    if (code === 257) break;
    if (code === 256) {
      next = 258;
      width = 9;
      previous = -1;
      continue;
    }
    let head: number;
    if (code < 256 || (code >= 258 && code < next)) {
      head = write(code);
    } else if (code === next && previous !== -1) {
      // The string being defined: the previous one followed by its own first byte.
      head = write(previous);
      out[length++] = head;
    } else {
      throw new Error(`LZW code ${code} out of range`);
    }
    if (previous !== -1 && next < 4096) {
      prefix[next] = previous;
      last[next] = head;
      first[next] = first[previous]!;
      size[next] = size[previous]! + 1;
      next++;
    }
    previous = code;
    // The width grows one code early, as TIFF readers expect.
    if (next + 1 > (1 << width) - 1 && width < 12) width++;
  }
  return { bytes: out.slice(0, length), codes };
}
