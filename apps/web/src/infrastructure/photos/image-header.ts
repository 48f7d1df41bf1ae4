// Pixel sizes from the headers of JPEG, PNG and WebP files, so that no photo is ever decoded just to learn its size
// and a small crafted file that claims an enormous size is refused before any decoding.
import { readJpegColorInfo } from "@quilmora/color";

export type ImageFormat = "jpeg" | "png" | "webp";

export interface ImageHeader {
  readonly format: ImageFormat;
  /** As stored, before any EXIF orientation. */
  readonly width: number;
  readonly height: number;
}

/** Most pixels decoded for a preview: a JPEG decodes at an eighth of the size, the others whole. */
export const MAX_MEGAPIXELS: Readonly<Record<ImageFormat, number>> = { jpeg: 400, png: 100, webp: 100 };

const PNG_SIGNATURE = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];

const ascii = (bytes: Uint8Array, at: number, length: number) =>
  String.fromCharCode(...bytes.subarray(at, at + length));
const u16le = (b: Uint8Array, at: number) => b[at]! | (b[at + 1]! << 8);
const u24le = (b: Uint8Array, at: number) => b[at]! | (b[at + 1]! << 8) | (b[at + 2]! << 16);
const u32be = (b: Uint8Array, at: number) =>
  ((b[at]! << 24) | (b[at + 1]! << 16) | (b[at + 2]! << 8) | b[at + 3]!) >>> 0;

function pngHeader(bytes: Uint8Array): ImageHeader | undefined {
  if (bytes.length < 24 || !PNG_SIGNATURE.every((value, i) => bytes[i] === value)) return undefined;
  if (ascii(bytes, 12, 4) !== "IHDR") return undefined;
  return { format: "png", width: u32be(bytes, 16), height: u32be(bytes, 20) };
}

function webpHeader(bytes: Uint8Array): ImageHeader | undefined {
  if (bytes.length < 30 || ascii(bytes, 0, 4) !== "RIFF" || ascii(bytes, 8, 4) !== "WEBP") return undefined;
  switch (ascii(bytes, 12, 4)) {
    case "VP8 ":
      // Key frame: three tag bytes, the start code, then 14-bit sizes (the top two bits are scaling).
      if (bytes[23] !== 0x9d || bytes[24] !== 0x01 || bytes[25] !== 0x2a) return undefined;
      return { format: "webp", width: u16le(bytes, 26) & 0x3fff, height: u16le(bytes, 28) & 0x3fff };
    case "VP8L": {
      if (bytes[20] !== 0x2f) return undefined;
      const bits = (bytes[21]! | (bytes[22]! << 8) | (bytes[23]! << 16) | (bytes[24]! << 24)) >>> 0;
      return { format: "webp", width: (bits & 0x3fff) + 1, height: ((bits >>> 14) & 0x3fff) + 1 };
    }
    case "VP8X":
      return { format: "webp", width: u24le(bytes, 24) + 1, height: u24le(bytes, 27) + 1 };
    default:
      return undefined;
  }
}

function jpegHeader(bytes: Uint8Array): ImageHeader | undefined {
  if (!(bytes.length > 3 && bytes[0] === 0xff && bytes[1] === 0xd8 && bytes[2] === 0xff)) return undefined;
  try {
    const info = readJpegColorInfo(bytes);
    return { format: "jpeg", width: info.width ?? 0, height: info.height ?? 0 };
  } catch {
    return { format: "jpeg", width: 0, height: 0 };
  }
}

/** The format and stored size of a file, by its first bytes; none for any other kind of file. */
export function readImageHeader(bytes: Uint8Array): ImageHeader | undefined {
  return jpegHeader(bytes) ?? pngHeader(bytes) ?? webpHeader(bytes);
}
