// TIFF LZW (the 6.0 code stream, whose code width grows one code early). The shell's strip encoder must produce
// the same codes, including the clear at 4094 entries and the end rule.
//
// The constants of the coding loop are declared inside `lzwEncode`: the optimising compiler folds a function's
// own constants, but reads a module-level one from memory, with a type check, at every use.

// The dictionary maps a pair, prefix code · 256 + next byte, to its code. At most 3836 entries live at a time, so
// it is an open-addressed hash table (linear probing, Fibonacci hashing) of 32768 slots in 128 KiB, which stays
// in the cache where a table indexed by the pair itself takes megabytes, and is at most 12 % full, so that a
// search rarely goes past its first slot (a fuller table of 8192 slots was slower for its longer searches). A slot
// holds pair << 12 | code, 0 when free (every code is at least 258, so no entry is 0). The table is reused from
// call to call and emptied by clearing it, at each call and each clear code: a fill of 128 KiB costs less than
// telling current entries from stale ones on every lookup would.
const slots = new Int32Array(32768);

// The codes are written into a buffer kept from call to call and sized for the worst case, so the coding loop
// never checks for room: every input byte adds at most one code of at most 12 bits, and a clear code follows at
// least 3836 codes. The result is a copy of the bytes written.
let scratch = new Uint8Array(0);

function outputFor(inputLength: number): Uint8Array {
  const worstCase = Math.ceil(((inputLength + 2) * 12 * 3837) / 3836 / 8) + 8;
  if (scratch.length < worstCase) scratch = new Uint8Array(worstCase);
  return scratch;
}

export function lzwEncode(input: Uint8Array): Uint8Array {
  const CLEAR = 256;
  const END_OF_INFORMATION = 257;
  const FIRST_FREE = 258;
  /** The next free code reaching this value clears the dictionary. */
  const TABLE_FULL = 4094;
  const SLOT_MASK = 32767;
  /** Fibonacci hashing: the pair times 2^32 / golden ratio; the slot is the top 15 bits. */
  const HASH_MULTIPLIER = 0x9e3779b1;
  const HASH_SHIFT = 17;

  const table = slots;
  const out = outputFor(input.length);
  const n = input.length;
  table.fill(0);
  // Fewer than 8 bits wait in `acc` between codes (bits above `count` are left over and ignored), so a code of up
  // to 12 bits completes one or two bytes: both are stored, and the position advances by the complete ones (an
  // incomplete second byte is written again by the next code). The stream starts with clear at 9 bits: its first
  // eight bits make a byte and its last bit waits.
  out[0] = CLEAR >>> 1;
  let pos = 1;
  let acc = CLEAR;
  let count = 1;
  let width = 9;
  let nextCode = FIRST_FREE;

  if (n > 0) {
    let current = input[0]!;
    next: for (let i = 1; i < n; i++) {
      const c = input[i]!;
      const pair = (current << 8) | c;
      let slot = Math.imul(pair, HASH_MULTIPLIER) >>> HASH_SHIFT;
      for (;;) {
        const entry = table[slot]!;
        if (entry === 0) break;
        if (entry >>> 12 === pair) {
          current = entry & 0xfff;
          continue next;
        }
        slot = (slot + 1) & SLOT_MASK;
      }
      // Not in the dictionary: write the current code and enter the pair in the free slot the search ended at.
      acc = (acc << width) | current;
      count = (count + width) | 0;
      out[pos] = acc >>> (count - 8);
      out[(pos + 1) | 0] = acc >>> (count - 16);
      pos = (pos + (count >>> 3)) | 0;
      count &= 7;
      table[slot] = (pair << 12) | nextCode;
      nextCode = (nextCode + 1) | 0;
      if (nextCode === TABLE_FULL) {
        acc = (acc << width) | CLEAR;
        count += width;
        out[pos] = acc >>> (count - 8);
        out[pos + 1] = acc >>> (count - 16);
        pos += count >>> 3;
        count &= 7;
        table.fill(0);
        nextCode = FIRST_FREE;
        width = 9;
      } else if (nextCode >>> width !== 0) {
        width = (width + 1) | 0;
      }
      current = c;
    }
    acc = (acc << width) | current;
    count += width;
    out[pos] = acc >>> (count - 8);
    out[pos + 1] = acc >>> (count - 16);
    pos += count >>> 3;
    count &= 7;
    // A reader enters one more string after the last code, so the width of end of information follows that entry
    // too (or a clear comes first, when that entry fills the table).
    nextCode++;
    if (nextCode === TABLE_FULL) {
      acc = (acc << width) | CLEAR;
      count += width;
      out[pos] = acc >>> (count - 8);
      out[pos + 1] = acc >>> (count - 16);
      pos += count >>> 3;
      count &= 7;
      width = 9;
    } else if (nextCode >>> width !== 0) {
      width++;
    }
  }
  acc = (acc << width) | END_OF_INFORMATION;
  count += width;
  out[pos] = acc >>> (count - 8);
  out[pos + 1] = acc >>> (count - 16);
  pos += count >>> 3;
  count &= 7;
  // The last byte is padded with zero bits.
  if (count > 0) out[pos++] = acc << (8 - count);
  return out.slice(0, pos);
}
