import { describe, expect, it } from "vitest";
import { isUntaggedAdobeRgb, readJpegHeadColor, readTiffColorTags } from "./exif-color";
import { iccSegment, jpegOf, segment, text } from "./testing/jpeg-bytes";

interface Entry {
  tag: number;
  type: number;
  count: number;
  value: number | number[];
}

/** A TIFF block: IFD0 → Exif IFD → Interoperability IFD, with optional padding before the Exif IFD. */
function exifTiff(little: boolean, colorSpace: Entry | undefined, interop: Entry | undefined, gap = 0): Uint8Array {
  const bytes: number[] = [];
  const u16 = (v: number) => (little ? bytes.push(v & 0xff, v >> 8) : bytes.push(v >> 8, v & 0xff));
  const u32 = (v: number) =>
    little
      ? bytes.push(v & 0xff, (v >> 8) & 0xff, (v >> 16) & 0xff, v >>> 24)
      : bytes.push(v >>> 24, (v >> 16) & 0xff, (v >> 8) & 0xff, v & 0xff);
  const entry = (e: Entry) => {
    u16(e.tag);
    u16(e.type);
    u32(e.count);
    if (Array.isArray(e.value)) bytes.push(...e.value, ...new Array<number>(4 - e.value.length).fill(0));
    else if (e.type === 3) {
      u16(e.value);
      u16(0);
    } else {
      u32(e.value);
    }
  };
  bytes.push(...text(little ? "II" : "MM"));
  u16(42);
  u32(8);
  const exifAt = 8 + 18 + gap;
  u16(1);
  entry({ tag: 0x8769, type: 4, count: 1, value: exifAt });
  u32(0);
  bytes.push(...new Array<number>(gap).fill(0));
  const exifEntries = [
    colorSpace,
    interop ? { tag: 0xa005, type: 4, count: 1, value: exifAt + 2 + 24 + 4 } : undefined,
  ];
  const present = exifEntries.filter((e): e is Entry => e !== undefined);
  u16(present.length);
  present.forEach(entry);
  while (bytes.length < exifAt + 2 + 24 + 4) bytes.push(0);
  if (interop) {
    u16(1);
    entry(interop);
    u32(0);
  }
  return Uint8Array.from(bytes);
}

const SRGB: Entry = { tag: 0xa001, type: 3, count: 1, value: 1 };
const UNCALIBRATED: Entry = { tag: 0xa001, type: 3, count: 1, value: 0xffff };
const R03: Entry = { tag: 0x0001, type: 2, count: 4, value: text("R03\0") };

describe("readTiffColorTags", () => {
  it.each([true, false])("reads colour space and interop index (little-endian %s)", (little) => {
    expect(readTiffColorTags(exifTiff(little, UNCALIBRATED, R03))).toEqual({ colorSpace: 0xffff, interopIndex: "R03" });
  });

  it("reads a LONG colour space and an interop index stored out of line", () => {
    const tiff = exifTiff(true, { tag: 0xa001, type: 4, count: 1, value: 1 }, { tag: 1, type: 2, count: 6, value: 74 });
    expect(tiff.length).toBe(74);
    const withText = Uint8Array.from([...tiff, ...text(" R98 \0")]);
    expect(readTiffColorTags(withText)).toEqual({ colorSpace: 1, interopIndex: "R98" });
  });

  it.each([
    ["too short", Uint8Array.of(0x49, 0x49, 42, 0)],
    ["a bad byte-order mark", Uint8Array.of(0x58, 0x58, 42, 0, 8, 0, 0, 0, 0, 0)],
    ["an IFD pointer past the end", Uint8Array.of(0x49, 0x49, 42, 0, 0xff, 0xff, 0, 0)],
    ["an entry past the end", exifTiff(true, SRGB, undefined).subarray(0, 30)],
  ])("gives no tags for %s", (_name, tiff) => {
    expect(readTiffColorTags(tiff)).toEqual({});
  });
});

describe("readJpegHeadColor", () => {
  const exif = (tiff: Uint8Array, padTo = 0) =>
    segment(0xe1, [...text("Exif\0\0"), ...tiff, ...new Array<number>(Math.max(0, padTo - tiff.length)).fill(0)]);

  it("reads the tags of the first EXIF segment and sees a profile when the scan is reached", () => {
    const file = jpegOf(
      exif(exifTiff(false, UNCALIBRATED, R03)),
      exif(exifTiff(false, SRGB, undefined)),
      iccSegment(1, 1, [0]),
    );
    expect(readJpegHeadColor(file)).toEqual({ colorSpace: 0xffff, interopIndex: "R03", hasIcc: true, complete: true });
  });

  it("reads the colour space from the first 64 KB of a longer EXIF segment, incomplete", () => {
    const file = jpegOf(exif(exifTiff(true, UNCALIBRATED, undefined, 100), 65000), iccSegment(1, 1, [0]));
    expect(readJpegHeadColor(file.subarray(0, 64 * 1024 - 1000))).toEqual({
      colorSpace: 0xffff,
      hasIcc: false,
      complete: false,
    });
  });

  it("gives none for bytes that are no JPEG and what it found for a damaged walk", () => {
    expect(readJpegHeadColor(Uint8Array.of(1, 2, 3, 4))).toBeUndefined();
    expect(readJpegHeadColor(Uint8Array.of(0xff, 0xd8, 0xff, 0xe0, 0, 1))).toEqual({ hasIcc: false, complete: false });
  });
});

describe("isUntaggedAdobeRgb", () => {
  it.each([
    [{ colorSpace: 0xffff, interopIndex: "R03", hasIcc: false }, "IMG_1.JPG", true],
    [{ colorSpace: 0xffff, hasIcc: false }, "_DSC1234.JPG", true],
    [{ colorSpace: 0xffff, hasIcc: false }, "C:\\Ảnh\\_DSC1234.JPG", true],
    [{ colorSpace: 0xffff, hasIcc: false }, "/photos/_x/DSC1234.JPG", false],
    [{ colorSpace: 1, hasIcc: false }, "_DSC1234.JPG", false],
    [{ colorSpace: 0xffff, interopIndex: "R03", hasIcc: true }, "_DSC1234.JPG", false],
    [{ hasIcc: false }, "_DSC1234.JPG", false],
  ])("%j named %s: %s", (tags, name, expected) => {
    expect(isUntaggedAdobeRgb(tags, name)).toBe(expected);
  });
});
