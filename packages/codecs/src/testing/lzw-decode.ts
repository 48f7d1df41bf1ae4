// A TIFF LZW decoder written independently of the encoder, for tests: it also reports each code with the width
// it was read at, so tests can see where clear codes fall.

export interface DecodedLzw {
  readonly bytes: Uint8Array;
  readonly codes: readonly { readonly code: number; readonly width: number }[];
}

export function lzwDecode(data: Uint8Array): DecodedLzw {
  const codes: { code: number; width: number }[] = [];
  const out: number[] = [];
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
  let table: number[][] = [];
  const reset = () => {
    table = Array.from({ length: 258 }, (_, i) => (i < 256 ? [i] : []));
  };
  reset();
  let width = 9;
  let previous: number[] | undefined;
  for (;;) {
    const code = read(width);
    codes.push({ code, width });
    if (code === 257) break;
    if (code === 256) {
      reset();
      width = 9;
      previous = undefined;
      continue;
    }
    let entry: number[];
    if (code < table.length) entry = table[code]!;
    else if (code === table.length && previous) entry = [...previous, previous[0]!];
    else throw new Error(`LZW code ${code} out of range`);
    out.push(...entry);
    if (previous) table.push([...previous, entry[0]!]);
    previous = entry;
    // The width grows one code early, as TIFF readers expect.
    if (table.length + 1 > (1 << width) - 1 && width < 12) width++;
  }
  return { bytes: Uint8Array.from(out), codes };
}
