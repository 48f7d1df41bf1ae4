// ICC profiles inside JPEG files: the ICC_PROFILE APP2 segments, read and replaced without touching image data.
import { ascii, u16be } from "./big-endian";
import { MARKER_APP0, MARKER_APP1, MARKER_APP2, isJpeg, walkJpegHead, type JpegSegment } from "./jpeg-segments";

export const PROFILE_TOO_LARGE_MESSAGE = "Hồ sơ màu quá lớn";

const ICC_SIGNATURE = "ICC_PROFILE\0";
/** 65535 − 2 (length) − 12 (signature) − 2 (sequence number and count). */
export const ICC_CHUNK_MAX = 65519;
const MAX_CHUNKS = 255;

export interface JpegColorInfo {
  /** 1 grey, 3 RGB or YCbCr, 4 CMYK or YCCK, as stored in the frame header. */
  readonly components?: number;
  /** As stored, before EXIF orientation. */
  readonly width?: number;
  readonly height?: number;
  /** The profile joined from its chunks. */
  readonly icc?: Uint8Array;
}

export function isIccSegment(data: Uint8Array, segment: JpegSegment): boolean {
  return (
    segment.marker === MARKER_APP2 &&
    segment.end - segment.payload >= ICC_SIGNATURE.length &&
    ascii(data, segment.payload, ICC_SIGNATURE.length) === ICC_SIGNATURE
  );
}

function isStartOfFrame(marker: number): boolean {
  return marker >= 0xc0 && marker <= 0xcf && marker !== 0xc4 && marker !== 0xc8 && marker !== 0xcc;
}

export function readJpegColorInfo(file: Uint8Array): JpegColorInfo {
  const { segments } = walkJpegHead(file);
  let frame: { components: number; width: number; height: number } | undefined;
  const chunks = new Map<number, Uint8Array>();
  for (const segment of segments) {
    // A frame header needs 8 bytes (length, precision, height, width, component count) to be read at all;
    // a shorter one is ignored instead of reading the bytes that follow it.
    if (isStartOfFrame(segment.marker) && segment.end - segment.start >= 10) {
      const at = segment.start;
      frame = { height: u16be(file, at + 5)!, width: u16be(file, at + 7)!, components: file[at + 9]! };
    } else if (isIccSegment(file, segment) && segment.end - segment.payload >= ICC_SIGNATURE.length + 2) {
      const sequence = file[segment.payload + ICC_SIGNATURE.length]!;
      chunks.set(sequence, file.subarray(segment.payload + ICC_SIGNATURE.length + 2, segment.end));
    }
  }
  const icc = chunks.size > 0 ? joinChunks(chunks) : undefined;
  return { ...frame, ...(icc ? { icc } : {}) };
}

function joinChunks(chunks: Map<number, Uint8Array>): Uint8Array {
  const ordered = [...chunks.entries()].sort((a, b) => a[0] - b[0]).map(([, chunk]) => chunk);
  return concat(ordered);
}

/** A new file with every old profile removed and the given one inserted after the leading APP0/APP1 segments. */
export function setJpegIccProfile(file: Uint8Array, profile: Uint8Array): Uint8Array {
  const head = walkJpegHead(file);
  const kept = head.segments.filter((segment) => !isIccSegment(file, segment));
  let lead = 0;
  while (lead < kept.length && (kept[lead]!.marker === MARKER_APP0 || kept[lead]!.marker === MARKER_APP1)) lead++;
  const pieces: Uint8Array[] = [file.subarray(0, 2)];
  for (const segment of kept.slice(0, lead)) pieces.push(file.subarray(segment.start, segment.end));
  pieces.push(...iccSegments(profile));
  for (const segment of kept.slice(lead)) pieces.push(file.subarray(segment.start, segment.end));
  pieces.push(file.subarray(head.sos));
  return concat(pieces);
}

function iccSegments(profile: Uint8Array): Uint8Array[] {
  const count = Math.max(1, Math.ceil(profile.length / ICC_CHUNK_MAX));
  if (count > MAX_CHUNKS) throw new Error(PROFILE_TOO_LARGE_MESSAGE);
  const segments: Uint8Array[] = [];
  for (let i = 0; i < count; i++) {
    const chunk = profile.subarray(i * ICC_CHUNK_MAX, (i + 1) * ICC_CHUNK_MAX);
    const segment = new Uint8Array(4 + ICC_SIGNATURE.length + 2 + chunk.length);
    const length = segment.length - 2;
    segment.set([0xff, MARKER_APP2, length >> 8, length & 0xff]);
    for (let k = 0; k < ICC_SIGNATURE.length; k++) segment[4 + k] = ICC_SIGNATURE.charCodeAt(k);
    segment[16] = i + 1;
    segment[17] = count;
    segment.set(chunk, 18);
    segments.push(segment);
  }
  return segments;
}

export interface JpegIccPrefix {
  readonly prefix: Uint8Array;
  /** The profile-bearing file is `prefix` followed by the source file's bytes from here on. */
  readonly resumeAt: number;
}

/**
 * The bytes that give a file a profile when only its head is at hand: the insertion point is the same as that
 * of `setJpegIccProfile`. Never throws; none when the head is no JPEG or is cut inside its APP0/APP1 segments.
 */
export function jpegIccPrefix(head: Uint8Array, profile: Uint8Array): JpegIccPrefix | undefined {
  if (!isJpeg(head)) return undefined;
  let pos = 2;
  while (
    pos + 4 <= head.length &&
    head[pos] === 0xff &&
    (head[pos + 1] === MARKER_APP0 || head[pos + 1] === MARKER_APP1)
  ) {
    pos += 2 + u16be(head, pos + 2)!;
  }
  if (pos > head.length) return undefined;
  const probe = concat([head.subarray(0, pos), Uint8Array.of(0xff, 0xda, 0x00, 0x02)]);
  let withProfile: Uint8Array;
  try {
    withProfile = setJpegIccProfile(probe, profile);
  } catch {
    return undefined;
  }
  return { prefix: withProfile.subarray(0, withProfile.length - 4), resumeAt: pos };
}

function concat(parts: readonly Uint8Array[]): Uint8Array {
  const out = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
  let offset = 0;
  for (const part of parts) {
    out.set(part, offset);
    offset += part.length;
  }
  return out;
}
