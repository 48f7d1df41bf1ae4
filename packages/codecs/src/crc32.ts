// CRC-32 with the reflected polynomial 0xEDB88320, continued across parts:
// crc32(part2, crc32(part1)) is the CRC of both.
import { isIntegerIn } from "./numbers";

const TABLE = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

export const CRC32_MESSAGE = "CRC-32 không hợp lệ";

export function crc32(data: Uint8Array, previous = 0): number {
  if (!isIntegerIn(previous, 0, 0xffffffff)) throw new Error(CRC32_MESSAGE);
  let crc = ~previous >>> 0;
  for (let i = 0; i < data.length; i++) crc = TABLE[(crc ^ data[i]!) & 0xff]! ^ (crc >>> 8);
  return ~crc >>> 0;
}
