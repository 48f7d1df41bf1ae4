// The head of a banded baseline JPEG: 4:4:4, standard Huffman tables, one restart interval per block row.
import {
  AC_CHROMINANCE,
  AC_LUMINANCE,
  DC_CHROMINANCE,
  DC_LUMINANCE,
  ZIGZAG_NATURAL,
  jpegQuantTables,
  type HuffmanSpec,
} from "./jpeg-tables";
import { isIntegerIn } from "./numbers";

export const JPEG_EOI: Uint8Array = Uint8Array.of(0xff, 0xd9);
export const JPEG_SIZE_MESSAGE = "Kích thước ảnh JPEG không hợp lệ";
export const JPEG_HEADER_LENGTH = 613;
export const JPEG_MAX_DIMENSION = 65535;

/**
 * The head bytes, SOI to SOS. A frame header holds 16-bit sizes, so a width or height outside 1..65535 is
 * refused rather than written wrapped; so is a quality outside (0, 1].
 */
export function jpegHeader(width: number, height: number, quality: number): Uint8Array {
  if (!isIntegerIn(width, 1, JPEG_MAX_DIMENSION) || !isIntegerIn(height, 1, JPEG_MAX_DIMENSION)) {
    throw new Error(JPEG_SIZE_MESSAGE);
  }
  const quant = jpegQuantTables(quality);
  const out = new Uint8Array(JPEG_HEADER_LENGTH);
  let pos = 0;
  const u8 = (v: number) => (out[pos++] = v);
  const u16 = (v: number) => {
    out[pos++] = v >> 8;
    out[pos++] = v & 0xff;
  };

  u16(0xffd8);
  u16(0xffe0);
  u16(16);
  for (const c of "JFIF\0") u8(c.charCodeAt(0));
  u8(1);
  u8(1);
  u8(0);
  u16(1);
  u16(1);
  u8(0);
  u8(0);

  u16(0xffdb);
  u16(132);
  [quant.luminance, quant.chrominance].forEach((table, id) => {
    u8(id);
    for (const natural of ZIGZAG_NATURAL) u8(table[natural]!);
  });

  u16(0xffc0);
  u16(17);
  u8(8);
  u16(height);
  u16(width);
  u8(3);
  for (const [id, table] of [
    [1, 0],
    [2, 1],
    [3, 1],
  ]) {
    u8(id!);
    u8(0x11);
    u8(table!);
  }

  u16(0xffc4);
  u16(418);
  const huffman: [number, HuffmanSpec][] = [
    [0x00, DC_LUMINANCE],
    [0x10, AC_LUMINANCE],
    [0x01, DC_CHROMINANCE],
    [0x11, AC_CHROMINANCE],
  ];
  for (const [classAndId, spec] of huffman) {
    u8(classAndId);
    spec.counts.forEach(u8);
    spec.symbols.forEach(u8);
  }

  u16(0xffdd);
  u16(4);
  u16(Math.ceil(width / 8));

  u16(0xffda);
  u16(12);
  u8(3);
  for (const [id, tables] of [
    [1, 0x00],
    [2, 0x11],
    [3, 0x11],
  ]) {
    u8(id!);
    u8(tables!);
  }
  u8(0);
  u8(63);
  u8(0);
  return out;
}
