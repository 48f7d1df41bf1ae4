// TIFF LZW (the 6.0 code stream, whose code width grows one code early). The shell's strip encoder must produce
// the same codes, including the clear at 4094 entries and the end rule.

const CLEAR = 256;
const END_OF_INFORMATION = 257;
const FIRST_FREE = 258;
/** A full table: the next free code reaching this value clears the dictionary. */
const TABLE_FULL = 4094;

// The dictionary, keyed by prefix code · 256 + next byte and allocated on first use. Each entry packs a generation
// stamp (high 20 bits) with its code (low 12 bits), one load per lookup. It is never cleared in full: an entry
// counts only when its stamp equals the current generation, so a reset costs one increment; only when the
// generation would wrap around to 0 are all entries cleared and counting restarts at 1.
let entries: Uint32Array | undefined;
let generation = 0;
const GENERATION_MASK = 0xfffff;

function nextGeneration(table: Uint32Array): number {
  generation = (generation + 1) & GENERATION_MASK;
  if (generation === 0) {
    table.fill(0);
    generation = 1;
  }
  return generation;
}

export function lzwEncode(input: Uint8Array): Uint8Array {
  entries ??= new Uint32Array(4096 * 256);
  const table = entries;
  let gen = nextGeneration(table);

  let out: Uint8Array = new Uint8Array(Math.max(1024, Math.floor(input.length / 2)));
  let pos = 0;
  // Codes are at most 12 bits and at most 7 bits wait between writes, so the accumulator stays within 19 bits.
  let acc = CLEAR;
  let count = 9;
  let width = 9;
  let nextCode = FIRST_FREE;

  if (input.length === 0) {
    acc = (acc << 9) | END_OF_INFORMATION;
    count += 9;
  } else {
    let current = input[0]!;
    for (let i = 1; i < input.length; i++) {
      const c = input[i]!;
      const key = (current << 8) | c;
      const entry = table[key]!;
      if (entry >>> 12 === gen) {
        current = entry & 0xfff;
        continue;
      }
      // Write the current code; the buffer grows before it could overflow (a code adds at most 2 bytes).
      acc = (acc << width) | current;
      count += width;
      if (pos + 4 > out.length) out = grow(out);
      while (count >= 8) {
        count -= 8;
        out[pos++] = (acc >>> count) & 0xff;
      }
      table[key] = ((gen << 12) | nextCode++) >>> 0;
      if (nextCode === TABLE_FULL) {
        acc = (acc << width) | CLEAR;
        count += width;
        while (count >= 8) {
          count -= 8;
          out[pos++] = (acc >>> count) & 0xff;
        }
        gen = nextGeneration(table);
        nextCode = FIRST_FREE;
        width = 9;
      } else if (nextCode > (1 << width) - 1) {
        width++;
      }
      current = c;
    }
    acc = (acc << width) | current;
    count += width;
    // A reader enters one more string after the last code, so the width follows that entry too.
    nextCode++;
    if (nextCode === TABLE_FULL) {
      if (pos + 4 > out.length) out = grow(out);
      while (count >= 8) {
        count -= 8;
        out[pos++] = (acc >>> count) & 0xff;
      }
      acc = (acc << width) | CLEAR;
      count += width;
      width = 9;
    } else if (nextCode > (1 << width) - 1) {
      width++;
    }
    if (pos + 4 > out.length) out = grow(out);
    while (count >= 8) {
      count -= 8;
      out[pos++] = (acc >>> count) & 0xff;
    }
    acc = (acc << width) | END_OF_INFORMATION;
    count += width;
  }
  if (pos + 8 > out.length) out = grow(out);
  while (count >= 8) {
    count -= 8;
    out[pos++] = (acc >>> count) & 0xff;
  }
  // The last byte is padded with zero bits.
  if (count > 0) out[pos++] = (acc << (8 - count)) & 0xff;
  return out.slice(0, pos);
}

function grow(out: Uint8Array): Uint8Array {
  const grown = new Uint8Array(out.length * 2);
  grown.set(out);
  return grown;
}
