// Where a photo file keeps its EXIF block: a JPEG's first "Exif" APP1 segment within the file's first 128 KB, a
// PNG's eXIf chunk ahead of the image data, a WebP's EXIF chunk. The walk asks for the bytes it needs one piece
// at a time, so the same code reads bytes in memory and a file read in slices; every length a file states is
// checked against the file's size, and the walk gives up after a bounded number of chunks.
import { HEAD_BYTES } from "./color-pipeline";

export type ExifContainer = "jpeg" | "png" | "webp";

export interface ExifLocation {
  readonly container: ExifContainer;
  /** The TIFF block, or its first `HEAD_BYTES` when it is longer. */
  readonly tiff: Uint8Array;
  /** Where the whole chunk lies in the file, header and padding included; PNG and WebP only. */
  readonly chunk?: { readonly start: number; readonly end: number };
}

interface Read {
  readonly at: number;
  readonly length: number;
}

type Walk = Generator<Read, ExifLocation | undefined, Uint8Array>;

/** Chunks looked at before the walk gives up: a still photo has a handful. */
const MAX_CHUNKS = 256;
const PNG_SIGNATURE = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
/** Some writers begin a PNG or WebP EXIF chunk with the APP1 segment's "Exif\0\0" as well. */
const EXIF_HEADER = [0x45, 0x78, 0x69, 0x66, 0x00, 0x00];

const ascii = (bytes: Uint8Array, at: number, length: number) =>
  String.fromCharCode(...bytes.subarray(at, at + length));
const u32be = (b: Uint8Array, at: number) =>
  ((b[at]! << 24) | (b[at + 1]! << 16) | (b[at + 2]! << 8) | b[at + 3]!) >>> 0;
const u32le = (b: Uint8Array, at: number) =>
  (b[at]! | (b[at + 1]! << 8) | (b[at + 2]! << 16) | (b[at + 3]! << 24)) >>> 0;
const startsWith = (bytes: Uint8Array, prefix: readonly number[]) =>
  bytes.length >= prefix.length && prefix.every((value, i) => bytes[i] === value);

function withoutExifHeader(data: Uint8Array): Uint8Array {
  return startsWith(data, EXIF_HEADER) ? data.subarray(EXIF_HEADER.length) : data;
}

/** The TIFF block of the first "Exif" APP1 segment of a JPEG head. */
function jpegTiff(head: Uint8Array): Uint8Array | undefined {
  let at = 2;
  while (at + 4 < head.length) {
    if (head[at] !== 0xff) return undefined;
    const marker = head[at + 1]!;
    const size = (head[at + 2]! << 8) | head[at + 3]!;
    if (marker === 0xe1 && ascii(head, at + 4, 4) === "Exif") {
      return head.subarray(at + 10, Math.min(head.length, at + 2 + size));
    }
    at += 2 + size;
  }
  return undefined;
}

/** Chunks run from after the signature; eXIf counts only ahead of the image data, where decoders look for it. */
function* pngWalk(size: number): Walk {
  let at = PNG_SIGNATURE.length;
  for (let n = 0; n < MAX_CHUNKS && at + 12 <= size; n++) {
    const head = yield { at, length: 8 };
    if (head.length < 8) return undefined;
    const length = u32be(head, 0);
    const type = ascii(head, 4, 4);
    const end = at + 12 + length;
    if (end > size || type === "IDAT" || type === "IEND") return undefined;
    if (type === "eXIf") {
      const data = yield { at: at + 8, length: Math.min(length, HEAD_BYTES) };
      return { container: "png", tiff: withoutExifHeader(data), chunk: { start: at, end } };
    }
    at = end;
  }
  return undefined;
}

/** Only the extended format (a VP8X chunk first) carries metadata; chunks are padded to an even length. */
function* webpWalk(size: number, head: Uint8Array): Walk {
  if (ascii(head, 12, 4) !== "VP8X") return undefined;
  const riffEnd = Math.min(size, 8 + u32le(head, 4));
  let at = 12;
  for (let n = 0; n < MAX_CHUNKS && at + 8 <= riffEnd; n++) {
    const chunk = yield { at, length: 8 };
    if (chunk.length < 8) return undefined;
    const length = u32le(chunk, 4);
    if (at + 8 + length > riffEnd) return undefined;
    const end = Math.min(riffEnd, at + 8 + length + (length & 1));
    if (ascii(chunk, 0, 4) === "EXIF") {
      const data = yield { at: at + 8, length: Math.min(length, HEAD_BYTES) };
      return { container: "webp", tiff: withoutExifHeader(data), chunk: { start: at, end } };
    }
    at = end;
  }
  return undefined;
}

function* exifWalk(size: number, containers: readonly ExifContainer[]): Walk {
  const head = yield { at: 0, length: 16 };
  if (containers.includes("jpeg") && head.length >= 2 && head[0] === 0xff && head[1] === 0xd8) {
    const tiff = jpegTiff(yield { at: 0, length: HEAD_BYTES });
    return tiff && { container: "jpeg", tiff };
  }
  if (containers.includes("png") && startsWith(head, PNG_SIGNATURE)) return yield* pngWalk(size);
  if (
    containers.includes("webp") &&
    head.length >= 16 &&
    ascii(head, 0, 4) === "RIFF" &&
    ascii(head, 8, 4) === "WEBP"
  ) {
    return yield* webpWalk(size, head);
  }
  return undefined;
}

const ALL: readonly ExifContainer[] = ["jpeg", "png", "webp"];

/** The EXIF block of a whole file (or of as much of it as is given), or none. Never throws. */
export function exifLocationIn(
  bytes: Uint8Array,
  containers: readonly ExifContainer[] = ALL,
): ExifLocation | undefined {
  try {
    const walk = exifWalk(bytes.length, containers);
    let step = walk.next();
    while (!step.done) step = walk.next(bytes.subarray(step.value.at, step.value.at + step.value.length));
    return step.value;
  } catch {
    return undefined;
  }
}

/** The same for a file, read in slices: a WebP's EXIF chunk usually follows the image data. Never throws. */
export async function exifLocationOf(
  blob: Blob,
  containers: readonly ExifContainer[] = ALL,
): Promise<ExifLocation | undefined> {
  try {
    const walk = exifWalk(blob.size, containers);
    let step = walk.next();
    while (!step.done) {
      const { at, length } = step.value;
      step = walk.next(new Uint8Array(await blob.slice(at, at + length).arrayBuffer()));
    }
    return step.value;
  } catch {
    return undefined;
  }
}
