// JPEG and PNG files from pixels computed here: the JPEG encoder of @quilmora/codecs and node:zlib.
import { crc32, encodeJpegRows, JPEG_EOI, jpegHeader } from "@quilmora/codecs";
import { deflateSync } from "node:zlib";

const BAND_ROWS = 256;

/** Baseline JPEG of 8-bit RGB pixels, optionally with an EXIF block holding the capture time. */
export function encodeJpeg(
  rgb: Uint8Array,
  width: number,
  height: number,
  quality: number,
  capturedAt?: string,
): Uint8Array {
  const head = jpegHeader(width, height, quality);
  const parts: Uint8Array[] = [];
  if (capturedAt === undefined) parts.push(head);
  else {
    // After SOI and the JFIF segment, where readers expect application segments.
    const jfifEnd = 2 + 2 + 16;
    parts.push(head.subarray(0, jfifEnd), exifSegment(capturedAt), head.subarray(jfifEnd));
  }
  const totalMcuRows = Math.ceil(height / 8);
  for (let top = 0; top < height; top += BAND_ROWS) {
    const rows = Math.min(BAND_ROWS, height - top);
    parts.push(
      encodeJpegRows(
        rgb.subarray(top * width * 3, (top + rows) * width * 3),
        width,
        rows,
        quality,
        top / 8,
        totalMcuRows,
      ),
    );
  }
  parts.push(JPEG_EOI);
  return concat(parts);
}

/**
 * APP1 "Exif": a little-endian TIFF with IFD0 (orientation 1 and the pointer to the EXIF IFD) and an EXIF IFD
 * with DateTimeOriginal and DateTimeDigitized ("YYYY:MM:DD HH:MM:SS").
 */
export function exifSegment(capturedAt: string): Uint8Array {
  if (!/^\d{4}:\d{2}:\d{2} \d{2}:\d{2}:\d{2}$/.test(capturedAt)) throw new Error(`bad capture time ${capturedAt}`);
  const tiff: number[] = [];
  const u16 = (v: number) => tiff.push(v & 255, (v >> 8) & 255);
  const u32 = (v: number) => tiff.push(v & 255, (v >> 8) & 255, (v >> 16) & 255, (v >>> 24) & 255);
  const entry = (tag: number, type: number, count: number, value: number) => {
    u16(tag);
    u16(type);
    u32(count);
    u32(value);
  };
  // Header 8, IFD0 2 + 2·12 + 4 = 30 → EXIF IFD at 38: 2 + 2·12 + 4 = 30 → text at 68 and 88.
  tiff.push(0x49, 0x49);
  u16(42);
  u32(8);
  u16(2);
  entry(0x0112, 3, 1, 1);
  entry(0x8769, 4, 1, 38);
  u32(0);
  u16(2);
  entry(0x9003, 2, 20, 68);
  entry(0x9004, 2, 20, 88);
  u32(0);
  for (let i = 0; i < 2; i++) {
    for (const c of capturedAt) tiff.push(c.charCodeAt(0));
    tiff.push(0);
  }
  const body = [...Buffer.from("Exif\0\0", "latin1"), ...tiff];
  const length = body.length + 2;
  return Uint8Array.from([0xff, 0xe1, length >> 8, length & 255, ...body]);
}

/** 8-bit RGBA PNG, filter 0 on every row (the pixels are smooth enough that deflate does the work). */
export function encodePng(rgba: Uint8Array, width: number, height: number): Uint8Array {
  const raw = new Uint8Array((width * 4 + 1) * height);
  for (let y = 0; y < height; y++) {
    raw.set(rgba.subarray(y * width * 4, (y + 1) * width * 4), y * (width * 4 + 1) + 1);
  }
  const chunk = (type: string, data: Uint8Array): Uint8Array => {
    const out = new Uint8Array(12 + data.length);
    const view = new DataView(out.buffer);
    view.setUint32(0, data.length);
    for (let i = 0; i < 4; i++) out[4 + i] = type.charCodeAt(i);
    out.set(data, 8);
    view.setUint32(8 + data.length, crc32(out.subarray(4, 8 + data.length)));
    return out;
  };
  const header = new Uint8Array(13);
  const view = new DataView(header.buffer);
  view.setUint32(0, width);
  view.setUint32(4, height);
  header.set([8, 6, 0, 0, 0], 8);
  return concat([
    Uint8Array.of(0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a),
    chunk("IHDR", header),
    chunk("IDAT", deflateSync(raw, { level: 9 })),
    chunk("IEND", new Uint8Array(0)),
  ]);
}

export function concat(parts: readonly Uint8Array[]): Uint8Array {
  const out = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
  let offset = 0;
  for (const part of parts) {
    out.set(part, offset);
    offset += part.length;
  }
  return out;
}
