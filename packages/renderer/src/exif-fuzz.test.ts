// Fuzz target of the head readers: seeded random bytes and mutations of well-formed heads (JPEG, and the PNG and
// WebP containers of an EXIF block). Neither may ever throw. A seed that fails joins REGRESSION_SEEDS so that it
// runs on every test run.
import { describe, expect, it } from "vitest";
import { buildIccProfile } from "@quilmora/color";
import { iccSegment, jpegOf, segment, sof, text } from "@quilmora/color/testing/jpeg-bytes";
import { seededRandom } from "@quilmora/color/testing/random";
import { detectPhotoColor } from "./color-pipeline";
import { readExifBytes } from "./exif";
import { PNG_SIGNATURE, png, pngChunk, riffChunk, vp8x, webp } from "./testing/container-bytes";

const REGRESSION_SEEDS: number[] = [];
const RUNS = 2000;

const le16 = (v: number) => [v & 0xff, v >> 8];
const le32 = (v: number) => [v & 0xff, (v >> 8) & 0xff, (v >> 16) & 0xff, v >>> 24];
const entry = (tag: number, type: number, count: number, value: number[]) => [
  ...le16(tag),
  ...le16(type),
  ...le32(count),
  ...value,
];

/** IFD0 with orientation, DateTime and an Exif IFD holding DateTimeOriginal and ColorSpace. */
function exifTiff(): number[] {
  const stamp = [...text("2024:02:29 23:59:59"), 0];
  const ifd0 = 8;
  const ifd0Size = 2 + 3 * 12 + 4;
  const exifIfd = ifd0 + ifd0Size;
  const exifSize = 2 + 2 * 12 + 4;
  const strings = exifIfd + exifSize;
  return [
    ...text("II"),
    ...le16(42),
    ...le32(ifd0),
    ...le16(3),
    ...entry(0x0112, 3, 1, [6, 0, 0, 0]),
    ...entry(0x0132, 2, stamp.length, le32(strings)),
    ...entry(0x8769, 4, 1, le32(exifIfd)),
    ...le32(0),
    ...le16(2),
    ...entry(0x9003, 2, stamp.length, le32(strings)),
    ...entry(0xa001, 3, 1, [0xff, 0xff, 0, 0]),
    ...le32(0),
    ...stamp,
  ];
}

const seeds: Uint8Array[] = [
  jpegOf(segment(0xe1, [...text("Exif\0\0"), ...exifTiff()]), sof(64, 48)),
  jpegOf(
    segment(0xe0, [...text("JFIF\0"), 1, 1, 0, 0, 1, 0, 1, 0, 0]),
    iccSegment(1, 1, buildIccProfile("display-p3")),
    sof(8, 8),
  ),
  jpegOf(sof(8, 8, 4)),
  png(pngChunk("tEXt", text("Title\0a")), pngChunk("eXIf", exifTiff()), pngChunk("IDAT", [0x78, 0x9c, 3, 0])),
  webp([vp8x(), riffChunk("VP8L", [0x2f, 59, 0x70, 0x09, 0x00]), riffChunk("EXIF", exifTiff())]),
];
/** Starts that noise is given, so that it reaches each container's walk. */
const HEADS = [[0xff, 0xd8], PNG_SIGNATURE, [...text("RIFF"), 0xff, 0xff, 0, 0, ...text("WEBPVP8X")]];

function mutate(random: () => number, source: Uint8Array): Uint8Array {
  const bytes = source.slice(0, Math.max(2, Math.floor(random() * (source.length + 1))));
  const flips = 1 + Math.floor(random() * 8);
  for (let i = 0; i < flips; i++) {
    const at = Math.floor(random() * bytes.length);
    bytes[at] = random() < 0.5 ? Math.floor(random() * 256) : [0x00, 0xff, 0x7f, 0x80][Math.floor(random() * 4)]!;
  }
  return bytes;
}

function caseOf(seed: number): Uint8Array {
  const random = seededRandom(seed);
  if (random() < 0.15) {
    const noise = new Uint8Array(Math.floor(random() * 512));
    for (let i = 0; i < noise.length; i++) noise[i] = Math.floor(random() * 256);
    const head = HEADS[Math.floor(random() * HEADS.length)]!;
    if (noise.length >= head.length && random() < 0.7) noise.set(head);
    return noise;
  }
  return mutate(random, seeds[Math.floor(random() * seeds.length)]!);
}

describe("head readers under fuzzing", () => {
  it("read the well-formed seeds", () => {
    expect(readExifBytes(seeds[0]!)).toEqual({
      takenAt: new Date(2024, 1, 29, 23, 59, 59).getTime(),
      orientation: 6,
      colorSpace: 0xffff,
      interopIndex: null,
    });
    expect(detectPhotoColor(seeds[1]!)).toBe("display-p3");
    expect(detectPhotoColor(seeds[2]!)).toBe("cmyk");
    for (const container of seeds.slice(3)) expect(readExifBytes(container)).toEqual(readExifBytes(seeds[0]!));
  });

  it(`never throw on ${RUNS} random and mutated heads`, () => {
    for (const seed of [...REGRESSION_SEEDS, ...Array.from({ length: RUNS }, (_, i) => i + 1)]) {
      const bytes = caseOf(seed);
      try {
        const info = readExifBytes(bytes);
        expect(info.orientation >= 1 && info.orientation <= 8).toBe(true);
        detectPhotoColor(bytes, seed % 2 ? "_DSC.jpg" : "");
      } catch (error) {
        throw new Error(`seed ${seed}: ${String(error)}`, { cause: error });
      }
    }
  });
});
