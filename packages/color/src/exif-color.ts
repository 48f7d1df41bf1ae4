// Colour hints of camera JPEGs: the EXIF colour space and interoperability index, read from a head that may be
// cut short, and the recognition of Adobe RGB photos that carry no profile. Never throws.
import { ascii } from "./big-endian";
import { MARKER_APP1, walkJpegHeadLenient } from "./jpeg-segments";
import { isIccSegment } from "./jpeg-icc";

/** EXIF ColorSpace value of "uncalibrated", which cameras write for Adobe RGB. */
export const EXIF_COLOR_UNCALIBRATED = 0xffff;

export interface ExifColorTags {
  /** ColorSpace (0xA001) of the Exif IFD: 1 sRGB, 0xFFFF uncalibrated. */
  readonly colorSpace?: number;
  /** InteropIndex (0x0001) of the Interoperability IFD: "R98" sRGB, "R03" Adobe RGB. */
  readonly interopIndex?: string;
}

export interface JpegHeadColor extends ExifColorTags {
  /** An ICC_PROFILE APP2 segment was seen. */
  readonly hasIcc: boolean;
  /** The walk reached the start of scan, so `hasIcc` is certain. */
  readonly complete: boolean;
}

const TAG_EXIF_IFD = 0x8769;
const TAG_INTEROP_IFD = 0xa005;
const TAG_COLOR_SPACE = 0xa001;
const TAG_INTEROP_INDEX = 0x0001;
const TYPE_ASCII = 2;
const TYPE_SHORT = 3;
const TYPE_LONG = 4;
const TYPE_IFD = 13;

interface IfdEntry {
  readonly type: number;
  readonly count: number;
  /** Position of the 4-byte value field. */
  readonly value: number;
}

class TiffReader {
  constructor(
    private readonly data: Uint8Array,
    private readonly little: boolean,
  ) {}

  u16(pos: number): number | undefined {
    if (pos < 0 || pos + 2 > this.data.length) return undefined;
    const [a, b] = [this.data[pos]!, this.data[pos + 1]!];
    return this.little ? a | (b << 8) : (a << 8) | b;
  }

  u32(pos: number): number | undefined {
    if (pos < 0 || pos + 4 > this.data.length) return undefined;
    const d = this.data;
    return this.little
      ? (d[pos]! | (d[pos + 1]! << 8) | (d[pos + 2]! << 16) | (d[pos + 3]! << 24)) >>> 0
      : ((d[pos]! << 24) | (d[pos + 1]! << 16) | (d[pos + 2]! << 8) | d[pos + 3]!) >>> 0;
  }

  /** The entry with the tag in the IFD at `offset`; an entry that would end past the data stops the search. */
  find(offset: number | undefined, tag: number): IfdEntry | undefined {
    if (offset === undefined) return undefined;
    const count = this.u16(offset);
    if (count === undefined) return undefined;
    for (let i = 0; i < count; i++) {
      const entry = offset + 2 + i * 12;
      if (entry + 12 > this.data.length) return undefined;
      if (this.u16(entry) === tag) return { type: this.u16(entry + 2)!, count: this.u32(entry + 4)!, value: entry + 8 };
    }
    return undefined;
  }

  pointer(entry: IfdEntry | undefined): number | undefined {
    return entry && (entry.type === TYPE_LONG || entry.type === TYPE_IFD) ? this.u32(entry.value) : undefined;
  }

  text(entry: IfdEntry): string {
    const start = entry.count <= 4 ? entry.value : this.u32(entry.value);
    if (start === undefined) return "";
    let text = "";
    for (let i = start; i < start + entry.count && i < this.data.length; i++) {
      const c = this.data[i]!;
      if (c === 0) break;
      text += String.fromCharCode(c);
    }
    return text.trim();
  }
}

/** Reads the colour tags of the TIFF block of an EXIF segment (possibly cut short). */
export function readTiffColorTags(tiff: Uint8Array): ExifColorTags {
  if (tiff.length < 8) return {};
  const order = ascii(tiff, 0, 2);
  if (order !== "II" && order !== "MM") return {};
  const reader = new TiffReader(tiff, order === "II");
  const exifIfd = reader.pointer(reader.find(reader.u32(4), TAG_EXIF_IFD));

  let colorSpace: number | undefined;
  const colorEntry = reader.find(exifIfd, TAG_COLOR_SPACE);
  if (colorEntry?.type === TYPE_SHORT) colorSpace = reader.u16(colorEntry.value);
  else if (colorEntry?.type === TYPE_LONG) colorSpace = reader.u32(colorEntry.value);

  let interopIndex: string | undefined;
  const interopIfd = reader.pointer(reader.find(exifIfd, TAG_INTEROP_IFD));
  const indexEntry = reader.find(interopIfd, TAG_INTEROP_INDEX);
  if (indexEntry?.type === TYPE_ASCII && indexEntry.count > 0) interopIndex = reader.text(indexEntry);

  return {
    ...(colorSpace !== undefined ? { colorSpace } : {}),
    ...(interopIndex !== undefined ? { interopIndex } : {}),
  };
}

const EXIF_SIGNATURE = "Exif\0\0";

/** The colour hints of a JPEG from its first bytes; none when the bytes are no JPEG. */
export function readJpegHeadColor(head: Uint8Array): JpegHeadColor | undefined {
  if (!(head.length > 3 && head[0] === 0xff && head[1] === 0xd8 && head[2] === 0xff)) return undefined;
  const { segments, complete } = walkJpegHeadLenient(head);
  let tags: ExifColorTags | undefined;
  let hasIcc = false;
  for (const segment of segments) {
    if (tags === undefined && segment.marker === MARKER_APP1 && ascii(head, segment.payload, 6) === EXIF_SIGNATURE) {
      const tiffStart = segment.payload + EXIF_SIGNATURE.length;
      tags = readTiffColorTags(head.subarray(tiffStart, Math.min(segment.end, head.length)));
    } else if (isIccSegment(head, segment)) {
      hasIcc = true;
    }
  }
  return { ...tags, hasIcc, complete };
}

/**
 * Whether a photo without a profile was shot in Adobe RGB: EXIF says uncalibrated, and either the interop
 * index says R03 or the file name starts with "_" (the camera naming of Adobe RGB files).
 */
export function isUntaggedAdobeRgb(tags: ExifColorTags & { readonly hasIcc: boolean }, fileName = ""): boolean {
  if (tags.hasIcc || tags.colorSpace !== EXIF_COLOR_UNCALIBRATED) return false;
  if (tags.interopIndex?.startsWith("R03")) return true;
  const base = fileName.slice(Math.max(fileName.lastIndexOf("/"), fileName.lastIndexOf("\\")) + 1);
  return base.startsWith("_");
}
