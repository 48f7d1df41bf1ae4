// The walk over the marker segments of a JPEG head, up to the start of scan. Only the head is ever walked; image
// data is copied as one block and never parsed.
import { u16be } from "./big-endian";

export const NOT_JPEG_MESSAGE = "Không phải file JPEG";
export const NO_IMAGE_DATA_MESSAGE = "JPEG không có dữ liệu ảnh";
export const DAMAGED_AT_MESSAGE = "JPEG hỏng ở byte ";

export const MARKER_SOS = 0xda;
export const MARKER_APP0 = 0xe0;
export const MARKER_APP1 = 0xe1;
export const MARKER_APP2 = 0xe2;

export interface JpegSegment {
  /** The marker code (the byte after FF). */
  readonly marker: number;
  /** Position of the FF that introduces the marker (fill bytes before it excluded). */
  readonly start: number;
  /** Position of the first payload byte, after the two length bytes. */
  readonly payload: number;
  /** Position just past the segment. */
  readonly end: number;
}

export interface JpegHead {
  readonly segments: readonly JpegSegment[];
  /** Position of the FF of the start-of-scan marker. */
  readonly sos: number;
}

export function isJpeg(bytes: Uint8Array): boolean {
  return bytes.length > 3 && bytes[0] === 0xff && bytes[1] === 0xd8 && bytes[2] === 0xff;
}

function hasNoLength(marker: number): boolean {
  return (marker >= 0xd0 && marker <= 0xd8) || marker === 0x01;
}

/** Walks every segment after SOI up to the start of scan; throws on anything damaged. */
export function walkJpegHead(data: Uint8Array): JpegHead {
  if (!isJpeg(data)) throw new Error(NOT_JPEG_MESSAGE);
  const segments: JpegSegment[] = [];
  let pos = 2;
  while (pos < data.length) {
    if (data[pos] !== 0xff) throw new Error(DAMAGED_AT_MESSAGE + pos);
    let p = pos + 1;
    while (p < data.length && data[p] === 0xff) p++;
    if (p >= data.length) break;
    const marker = data[p]!;
    const start = p - 1;
    if (marker === MARKER_SOS) return { segments, sos: start };
    if (hasNoLength(marker)) {
      pos = p + 1;
      continue;
    }
    const length = u16be(data, p + 1);
    if (length === undefined || length < 2 || p + 1 + length > data.length) throw new Error(DAMAGED_AT_MESSAGE + pos);
    const end = p + 1 + length;
    segments.push({ marker, start, payload: p + 3, end });
    pos = end;
  }
  throw new Error(NO_IMAGE_DATA_MESSAGE);
}

/**
 * The same walk over a head that may be cut short; it never throws. A missing FF, a length below 2 or data
 * that ends stops it. A segment that runs past the data is still reported (with `end` beyond the data) and
 * ends the walk, so that a long EXIF segment cut short can still be read as far as it goes.
 */
export function walkJpegHeadLenient(data: Uint8Array): { segments: JpegSegment[]; complete: boolean } {
  const segments: JpegSegment[] = [];
  if (!isJpeg(data)) return { segments, complete: false };
  let pos = 2;
  while (pos < data.length && data[pos] === 0xff) {
    let p = pos + 1;
    while (p < data.length && data[p] === 0xff) p++;
    if (p >= data.length) break;
    const marker = data[p]!;
    if (marker === MARKER_SOS) return { segments, complete: true };
    if (hasNoLength(marker)) {
      pos = p + 1;
      continue;
    }
    const length = u16be(data, p + 1);
    if (length === undefined || length < 2) break;
    const end = p + 1 + length;
    segments.push({ marker, start: p - 1, payload: p + 3, end });
    if (end > data.length) break;
    pos = end;
  }
  return { segments, complete: false };
}
