// TIFF LZW (the 6.0 code stream, whose code width grows one code early). The shell's strip encoder must produce
// the same codes, including the clear at 4094 entries and the end rule.

const CLEAR = 256;
const END_OF_INFORMATION = 257;
const FIRST_FREE = 258;
/** A full table: the next free code reaching this value clears the dictionary. */
const TABLE_FULL = 4094;

// The dictionary, keyed by prefix code · 256 + next byte and allocated on first use. It is never cleared in full:
// an entry counts only when its stamp equals the current generation, so a reset costs one increment.
let stamps: Uint32Array | undefined;
let codes: Uint16Array | undefined;
let generation = 0;

function nextGeneration(table: Uint32Array): number {
  generation = (generation + 1) >>> 0;
  if (generation === 0) {
    table.fill(0);
    generation = 1;
  }
  return generation;
}

export function lzwEncode(input: Uint8Array): Uint8Array {
  stamps ??= new Uint32Array(4096 * 256);
  codes ??= new Uint16Array(4096 * 256);
  const stamp = stamps;
  const code = codes;
  let gen = nextGeneration(stamp);

  let out = new Uint8Array(Math.max(1024, Math.floor(input.length / 2)));
  let pos = 0;
  let acc = 0;
  let count = 0;
  const write = (value: number, width: number) => {
    if (pos + 4 > out.length) {
      const grown = new Uint8Array(out.length * 2);
      grown.set(out);
      out = grown;
    }
    acc = (acc << width) | value;
    count += width;
    while (count >= 8) {
      count -= 8;
      out[pos++] = (acc >>> count) & 0xff;
    }
    acc &= (1 << count) - 1;
  };

  let width = 9;
  let nextCode = FIRST_FREE;
  write(CLEAR, 9);
  if (input.length === 0) {
    write(END_OF_INFORMATION, 9);
  } else {
    let current = input[0]!;
    for (let i = 1; i < input.length; i++) {
      const c = input[i]!;
      const key = (current << 8) | c;
      if (stamp[key] === gen) {
        current = code[key]!;
        continue;
      }
      write(current, width);
      stamp[key] = gen;
      code[key] = nextCode++;
      if (nextCode === TABLE_FULL) {
        write(CLEAR, width);
        gen = nextGeneration(stamp);
        nextCode = FIRST_FREE;
        width = 9;
      } else if (nextCode > (1 << width) - 1) {
        width++;
      }
      current = c;
    }
    write(current, width);
    // A reader enters one more string after the last code, so the width follows that entry too.
    nextCode++;
    if (nextCode === TABLE_FULL) {
      write(CLEAR, width);
      width = 9;
    } else if (nextCode > (1 << width) - 1) {
      width++;
    }
    write(END_OF_INFORMATION, width);
  }
  if (count > 0) write(0, 8 - count);
  return out.slice(0, pos);
}
