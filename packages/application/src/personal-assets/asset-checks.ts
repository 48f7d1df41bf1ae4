// Checks of a file the user adds to My images, made from its first bytes and header before anything is decoded.
import { AppError } from "../errors/app-error";

export const ASSET_LIMITS = {
  /** Largest JPEG, PNG or GIF file. */
  rasterBytes: 26_214_400,
  /** Largest width × height of a raster image. */
  rasterPixels: 80_000_000,
  svgBytes: 2_097_152,
  /** Long side of the screen preview. */
  previewSide: 1600,
  /** Long side of the grid thumbnail. */
  thumbSide: 320,
} as const;

export const ASSET_ACCEPT = ".jpg,.jpeg,.png,.gif,.svg,image/jpeg,image/png,image/gif,image/svg+xml";

export type AssetFileKind = "jpeg" | "png" | "gif" | "svg";

/** Bytes read before any check: type and size are decided from these alone. */
export const ASSET_HEAD_BYTES = 4096;

const MIB = 1_048_576;

export const refuseAsset = (name: string, reason: string): AppError => new AppError("QMR-209", `${name}: ${reason}`);

const startsWith = (bytes: Uint8Array, prefix: readonly number[]) => prefix.every((byte, i) => bytes[i] === byte);

const SVG_TAG = /<svg[\s>]/i;
const SPACE = /\s/;

const isSpaceAt = (text: string, at: number) => at < text.length && SPACE.test(text[at]!);
const skipSpace = (text: string, at: number) => {
  while (isSpaceAt(text, at)) at++;
  return at;
};
const hasAt = (text: string, at: number, word: string) => text.slice(at, at + word.length).toLowerCase() === word;

/** Just past the ">" closing a doctype that starts at `at`; an internal subset in brackets may hold ">". */
function doctypeEnd(text: string, at: number): number {
  for (let i = at + "<!doctype".length; i < text.length; i++) {
    if (text[i] === ">") return i + 1;
    if (text[i] === "[") {
      const close = text.indexOf("]", i + 1);
      if (close < 0) return -1;
      i = close;
    }
  }
  return -1;
}

/**
 * Whether the text starts, after white space, with an optional XML declaration, then comments and doctypes, then
 * the root tag. Scanned by hand, each character once: a pattern over repeated comments backtracks exponentially
 * on a file of many comments and no root tag.
 */
function startsAsSvg(text: string): boolean {
  let at = skipSpace(text, 0);
  if (hasAt(text, at, "<?xml")) {
    const end = text.indexOf(">", at);
    if (end < 0) return false;
    at = end + 1;
  }
  for (;;) {
    at = skipSpace(text, at);
    let end: number;
    if (hasAt(text, at, "<!--")) {
      // The first "-->" ends a comment, as in XML.
      const close = text.indexOf("-->", at + 4);
      end = close < 0 ? -1 : close + 3;
    } else if (hasAt(text, at, "<!doctype")) {
      end = doctypeEnd(text, at);
    } else {
      break;
    }
    if (end < 0) return false;
    at = end;
  }
  return hasAt(text, at, "<svg") && (text[at + 4] === ">" || isSpaceAt(text, at + 4));
}

/** The kind from the file's first bytes; an SVG tag after other text counts only for a file declared as SVG. */
export function sniffAssetKind(head: Uint8Array, declaredSvg = false): AssetFileKind | undefined {
  if (startsWith(head, [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])) return "png";
  if (startsWith(head, [0xff, 0xd8, 0xff])) return "jpeg";
  if (startsWith(head, [0x47, 0x49, 0x46, 0x38]) && (head[4] === 0x37 || head[4] === 0x39) && head[5] === 0x61) {
    return "gif";
  }
  const start = startsWith(head, [0xef, 0xbb, 0xbf]) ? 3 : 0;
  const text = String.fromCharCode(...head.subarray(start, start + ASSET_HEAD_BYTES));
  if (startsAsSvg(text)) return "svg";
  if (declaredSvg && SVG_TAG.test(text)) return "svg";
  return undefined;
}

function extensionOf(name: string): string {
  const dot = name.lastIndexOf(".");
  return dot < 0 ? "" : name.slice(dot + 1);
}

export interface AssetFileFacts {
  readonly name: string;
  /** The declared type, possibly empty. */
  readonly type: string;
  readonly size: number;
}

/** The file's kind, or QMR-209 for an empty file, an unknown type or a file above its kind's limit. */
export function checkAssetFile(file: AssetFileFacts, head: Uint8Array): AssetFileKind {
  if (!(file.size > 0)) throw refuseAsset(file.name, "0 byte");
  const extension = extensionOf(file.name);
  const declaredSvg = file.type === "image/svg+xml" || extension.toLowerCase() === "svg";
  const kind = sniffAssetKind(head, declaredSvg);
  if (!kind) {
    throw refuseAsset(file.name, `không phải JPG, PNG, GIF hay SVG (${file.type || extension || "?"})`);
  }
  const limit = kind === "svg" ? ASSET_LIMITS.svgBytes : ASSET_LIMITS.rasterBytes;
  if (file.size > limit) {
    throw refuseAsset(file.name, `${(file.size / MIB).toFixed(1)} MB > ${limit / MIB} MB`);
  }
  return kind;
}

const u16be = (b: Uint8Array, at: number) => (b[at]! << 8) | b[at + 1]!;
const u32be = (b: Uint8Array, at: number) =>
  ((b[at]! << 24) | (b[at + 1]! << 16) | (b[at + 2]! << 8) | b[at + 3]!) >>> 0;
const u16le = (b: Uint8Array, at: number) => b[at]! | (b[at + 1]! << 8);

export interface PixelSize {
  readonly width: number;
  readonly height: number;
}

/** Width and height from the header alone; nothing when the header does not give them. */
export function rasterHeaderSize(kind: AssetFileKind, bytes: Uint8Array): PixelSize | undefined {
  switch (kind) {
    case "png":
      return bytes.length >= 24 ? { width: u32be(bytes, 16), height: u32be(bytes, 20) } : undefined;
    case "gif":
      return bytes.length >= 10 ? { width: u16le(bytes, 6), height: u16le(bytes, 8) } : undefined;
    case "jpeg":
      return jpegFrameSize(bytes);
    case "svg":
      return undefined;
    default: {
      const unknown: never = kind;
      return unknown;
    }
  }
}

function jpegFrameSize(b: Uint8Array): PixelSize | undefined {
  let at = 2;
  while (at + 10 <= b.length) {
    if (b[at] !== 0xff) return undefined;
    const marker = b[at + 1]!;
    if (marker === 0xff) {
      at += 1;
    } else if (marker === 0xd8 || marker === 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {
      at += 2;
    } else if (marker === 0xd9 || marker === 0xda) {
      return undefined;
    } else if (marker >= 0xc0 && marker <= 0xcf && marker !== 0xc4 && marker !== 0xc8 && marker !== 0xcc) {
      return { width: u16be(b, at + 7), height: u16be(b, at + 5) };
    } else {
      at += 2 + u16be(b, at + 2);
    }
  }
  return undefined;
}

/** An animated PNG (acTL before the image data) or a GIF of more than one frame. */
export function isAnimated(kind: AssetFileKind, b: Uint8Array): boolean {
  if (kind === "png") return pngIsAnimated(b);
  if (kind === "gif") return gifIsAnimated(b);
  return false;
}

function pngIsAnimated(b: Uint8Array): boolean {
  let at = 8;
  while (at + 8 <= b.length) {
    const type = String.fromCharCode(b[at + 4]!, b[at + 5]!, b[at + 6]!, b[at + 7]!);
    if (type === "acTL") return true;
    if (type === "IDAT" || type === "IEND") return false;
    at += 12 + u32be(b, at);
  }
  return false;
}

const gifTableSize = (flags: number) => (flags & 0x80 ? 3 * 2 ** ((flags & 7) + 1) : 0);

function skipSubBlocks(b: Uint8Array, at: number): number {
  while (at < b.length) {
    const length = b[at]!;
    at += 1;
    if (length === 0) break;
    at += length;
  }
  return at;
}

function gifIsAnimated(b: Uint8Array): boolean {
  if (b.length < 13) return false;
  let at = 13 + gifTableSize(b[10]!);
  let frames = 0;
  while (at < b.length) {
    const block = b[at];
    if (block === 0x21) {
      at = skipSubBlocks(b, at + 2);
    } else if (block === 0x2c) {
      frames += 1;
      if (frames > 1) return true;
      const flags = b[at + 9] ?? 0;
      at = skipSubBlocks(b, at + 10 + gifTableSize(flags) + 1);
    } else {
      break;
    }
  }
  return false;
}

/** QMR-209 for a size that is not positive or above the pixel limit. */
export function checkRasterPixels(name: string, width: number, height: number): void {
  if (!(width > 0 && height > 0)) throw refuseAsset(name, `${width} × ${height}`);
  const pixels = width * height;
  if (pixels > ASSET_LIMITS.rasterPixels) {
    const millions = Math.round(pixels / 1_000_000);
    throw refuseAsset(
      name,
      `${width} × ${height} px (${millions} triệu điểm ảnh > ${ASSET_LIMITS.rasterPixels / 1_000_000} triệu)`,
    );
  }
}

const DISPLAY_NAME_MAX = 120;

/** The file name without its extension and with white space tidied, at most 120 characters. */
export function assetDisplayName(fileName: string): string {
  const name = fileName
    .replace(/\.[A-Za-z0-9]{1,5}$/, "")
    .replace(/\s+/g, " ")
    .trim();
  return (name || fileName).slice(0, DISPLAY_NAME_MAX);
}
