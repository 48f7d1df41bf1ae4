// Capture time, orientation and colour tags of a photo: a JPEG's from its first 128 KB, a PNG's or WebP's from its
// EXIF chunk (exif-container). Never throws: a file it cannot read gives the empty result. Runs in workers as well.
import { readTiffColorTags } from "@quilmora/color";
import { exifLocationIn, exifLocationOf } from "./exif-container";

export interface ExifInfo {
  /** Milliseconds of the capture's local time, or null. */
  readonly takenAt: number | null;
  /** 1-8; 5-8 are quarter turns that swap width and height. */
  readonly orientation: number;
  readonly colorSpace: number | null;
  readonly interopIndex: string | null;
}

export const EMPTY_EXIF: ExifInfo = Object.freeze({
  takenAt: null,
  orientation: 1,
  colorSpace: null,
  interopIndex: null,
});

const TAG_ORIENTATION = 0x0112;
const TAG_DATE_TIME = 0x0132;
const TAG_EXIF_IFD = 0x8769;
const TAG_DATE_TIME_ORIGINAL = 0x9003;
const TYPE_ASCII = 2;
const TYPE_SHORT = 3;
const TYPE_LONG = 4;
const TYPE_IFD = 13;

class Tiff {
  constructor(
    private readonly d: Uint8Array,
    private readonly little: boolean,
  ) {}

  u16(at: number): number {
    if (at < 0 || at + 2 > this.d.length) throw new RangeError("past the end");
    return this.little ? this.d[at]! | (this.d[at + 1]! << 8) : (this.d[at]! << 8) | this.d[at + 1]!;
  }

  u32(at: number): number {
    if (at < 0 || at + 4 > this.d.length) throw new RangeError("past the end");
    const [a, b, c, e] = [this.d[at]!, this.d[at + 1]!, this.d[at + 2]!, this.d[at + 3]!];
    return (this.little ? a | (b << 8) | (c << 16) | (e << 24) : (a << 24) | (b << 16) | (c << 8) | e) >>> 0;
  }

  /** Position of the entry with the tag in the IFD at `ifd`, or -1. */
  find(ifd: number, tag: number): number {
    const count = this.u16(ifd);
    for (let i = 0; i < count; i++) {
      const entry = ifd + 2 + i * 12;
      if (this.u16(entry) === tag) return entry;
    }
    return -1;
  }

  type(entry: number): number {
    return this.u16(entry + 2);
  }

  ascii(entry: number): string {
    const count = this.u32(entry + 4);
    const start = count <= 4 ? entry + 8 : this.u32(entry + 8);
    let text = "";
    for (let i = 0; i < count - 1; i++) {
      if (start + i >= this.d.length) throw new RangeError("past the end");
      text += String.fromCharCode(this.d[start + i]!);
    }
    return text;
  }
}

const STAMP = /^(\d{4}):(\d{2}):(\d{2}) (\d{2}):(\d{2}):(\d{2})/;

/**
 * A "YYYY:MM:DD HH:MM:SS" stamp as local time. Cameras whose clock was never set write zeros: a month or day
 * outside the calendar is no time at all rather than a date in 1899.
 */
function parseStamp(text: string): number | null {
  const m = STAMP.exec(text);
  if (!m) return null;
  const [year, month, day, hour, minute, second] = m.slice(1).map(Number) as [
    number,
    number,
    number,
    number,
    number,
    number,
  ];
  if (month < 1 || month > 12 || day < 1 || day > 31) return null;
  const date = new Date(2000, month - 1, day, hour, minute, second);
  date.setFullYear(year);
  const time = date.getTime();
  return Number.isFinite(time) ? time : null;
}

/** What a TIFF block says; the empty result for one that cannot be read. */
export function exifOfTiff(block: Uint8Array | undefined): ExifInfo {
  try {
    if (!block || block.length < 8) return EMPTY_EXIF;
    const little = block[0] === 0x49 && block[1] === 0x49;
    const tiff = new Tiff(block, little);
    const ifd0 = tiff.u32(4);

    let orientation = 1;
    const orientationEntry = tiff.find(ifd0, TAG_ORIENTATION);
    if (orientationEntry >= 0 && tiff.type(orientationEntry) === TYPE_SHORT) {
      const value = tiff.u16(orientationEntry + 8);
      if (value >= 1 && value <= 8) orientation = value;
    }

    let stamp: string | null = null;
    const exifEntry = tiff.find(ifd0, TAG_EXIF_IFD);
    if (exifEntry >= 0 && [TYPE_LONG, TYPE_IFD].includes(tiff.type(exifEntry))) {
      const original = tiff.find(tiff.u32(exifEntry + 8), TAG_DATE_TIME_ORIGINAL);
      if (original >= 0 && tiff.type(original) === TYPE_ASCII) stamp = tiff.ascii(original);
    }
    if (stamp === null) {
      const dateTime = tiff.find(ifd0, TAG_DATE_TIME);
      if (dateTime >= 0 && tiff.type(dateTime) === TYPE_ASCII) stamp = tiff.ascii(dateTime);
    }

    const tags = readTiffColorTags(block);
    return {
      takenAt: stamp === null ? null : parseStamp(stamp),
      orientation,
      colorSpace: tags.colorSpace ?? null,
      interopIndex: tags.interopIndex ?? null,
    };
  } catch {
    return EMPTY_EXIF;
  }
}

/** A whole file's EXIF, or a head's: a JPEG is read in its first 128 KB, a PNG or WebP in its chunks. */
export function readExifBytes(bytes: Uint8Array): ExifInfo {
  return exifOfTiff(exifLocationIn(bytes)?.tiff);
}

export async function readExif(blob: Blob): Promise<ExifInfo> {
  return exifOfTiff((await exifLocationOf(blob))?.tiff);
}

export async function readTakenAt(blob: Blob): Promise<number | null> {
  return (await readExif(blob)).takenAt;
}
