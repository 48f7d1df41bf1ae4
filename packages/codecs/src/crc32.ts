// CRC-32 with the reflected polynomial 0xEDB88320, continued across parts:
// crc32(part2, crc32(part1)) is the CRC of both. Backups check every byte they write and read, so the sum comes
// from a sixteen-bytes-a-step table library, several times faster than a byte at a time.
import CRC32 from "crc-32";
import { isIntegerIn } from "./numbers";

export const CRC32_MESSAGE = "CRC-32 không hợp lệ";

export function crc32(data: Uint8Array, previous = 0): number {
  if (!isIntegerIn(previous, 0, 0xffffffff)) throw new Error(CRC32_MESSAGE);
  // The library keeps its values as signed 32-bit integers.
  return CRC32.buf(data, previous | 0) >>> 0;
}
