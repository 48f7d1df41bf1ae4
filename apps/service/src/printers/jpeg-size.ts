/** Start-of-frame markers (baseline, progressive, lossless, arithmetic); 0xC4, 0xC8 and 0xCC are not frames. */
const FRAME_MARKERS = new Set([0xc0, 0xc1, 0xc2, 0xc3, 0xc5, 0xc6, 0xc7, 0xc9, 0xca, 0xcb, 0xcd, 0xce, 0xcf]);

/**
 * The pixel size of a JPEG file read from its frame header, or null when the bytes are not a whole JPEG: they must
 * start with SOI, reach a frame header through well-formed segments and end with EOI.
 */
export function jpegSize(bytes: Uint8Array): { width: number; height: number } | null {
  const end = bytes.length;
  if (end < 4 || bytes[0] !== 0xff || bytes[1] !== 0xd8 || bytes[end - 2] !== 0xff || bytes[end - 1] !== 0xd9) {
    return null;
  }
  let at = 2;
  while (at + 4 <= end) {
    if (bytes[at] !== 0xff) return null;
    const marker = bytes[at + 1] ?? 0;
    if (marker === 0xff) {
      at += 1;
      continue;
    }
    at += 2;
    if (marker === 0x01 || (marker >= 0xd0 && marker <= 0xd7)) continue;
    // Image data or the end before any frame header.
    if (marker === 0xd8 || marker === 0xd9 || marker === 0xda) return null;
    const length = ((bytes[at] ?? 0) << 8) | (bytes[at + 1] ?? 0);
    if (length < 2 || at + length > end) return null;
    if (FRAME_MARKERS.has(marker)) {
      if (length < 8) return null;
      const height = ((bytes[at + 3] ?? 0) << 8) | (bytes[at + 4] ?? 0);
      const width = ((bytes[at + 5] ?? 0) << 8) | (bytes[at + 6] ?? 0);
      return width > 0 && height > 0 ? { width, height } : null;
    }
    at += length;
  }
  return null;
}
