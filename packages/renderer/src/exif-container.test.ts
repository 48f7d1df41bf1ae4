// The EXIF of PNG and WebP photos: the committed fixtures checked against `exiftool -n`, and damaged containers.
import { readFile } from "node:fs/promises";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";
import { runTool } from "@quilmora/color/testing/reference-tool";
import { EMPTY_EXIF, readExif, readExifBytes } from "./exif";
import { exifLocationIn } from "./exif-container";
import { orientationTiff, png, pngChunk, riffChunk, vp8x, webp } from "./testing/container-bytes";

const FIXTURES = fileURLToPath(new URL("../fixtures/exif/", import.meta.url));
const fixture = async (name: string) => new Uint8Array(await readFile(join(FIXTURES, name)));

async function exiftoolOrientation(name: string): Promise<number | undefined> {
  const { stdout } = await runTool("exiftool", ["-n", "-j", "-Orientation", join(FIXTURES, name)]);
  return (JSON.parse(stdout.toString()) as { Orientation?: number }[])[0]!.Orientation;
}

const idat = pngChunk("IDAT", [0x78, 0x9c, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01]);
const image = riffChunk("VP8L", [0x2f, 59, 0x70, 0x09, 0x00]);

describe("EXIF of PNG and WebP photos", () => {
  it.each(["orientation-6-60x40.png", "orientation-6-60x40.webp", "orientation-3-exif-header-60x40.webp"])(
    "agrees with exiftool -n on %s, in memory and read in slices",
    async (name) => {
      const bytes = await fixture(name);
      const orientation = await exiftoolOrientation(name);
      expect(orientation).toBeGreaterThan(1);
      expect(readExifBytes(bytes).orientation).toBe(orientation);
      expect((await readExif(new Blob([bytes]))).orientation).toBe(orientation);
    },
  );

  it("leaves an eXIf chunk after the image data unread, as browsers do", async () => {
    const name = "orientation-6-exif-after-image-data-60x40.png";
    expect(await exiftoolOrientation(name)).toBe(6);
    expect(readExifBytes(await fixture(name))).toEqual(EMPTY_EXIF);
  });

  it("finds a WebP's EXIF chunk after 200 KB of image data, where a JPEG's would be out of reach", async () => {
    const far = webp([
      vp8x(),
      riffChunk("VP8L", new Array<number>(200_001).fill(7)),
      riffChunk("EXIF", orientationTiff(8)),
    ]);
    expect(readExifBytes(far).orientation).toBe(8);
    expect((await readExif(new Blob([far]))).orientation).toBe(8);
    const location = exifLocationIn(far)!;
    // The odd-sized image chunk's pad byte is skipped; the EXIF chunk runs to the end of the file.
    expect(location.chunk).toEqual({ start: 12 + 18 + 8 + 200_002, end: far.length });
  });

  const exif6 = orientationTiff(6);
  it.each([
    ["PNG: a chunk before eXIf claims 4 GiB", png(pngChunk("tEXt", [1, 2, 3], 0xffffffff), pngChunk("eXIf", exif6)), 1],
    ["PNG: eXIf runs past the end of the file", png(pngChunk("eXIf", exif6, exif6.length + 1)), 1],
    ["PNG: the file ends inside a chunk header", png(pngChunk("eXIf", exif6)).subarray(0, 36), 1],
    ["PNG: eXIf is empty", png(pngChunk("eXIf", []), idat), 1],
    ["PNG: eXIf's IFD lies past its end", png(pngChunk("eXIf", [0x49, 0x49, 42, 0, 0xff, 0xff, 0, 0])), 1],
    [
      "PNG: eXIf after a text chunk, with the APP1 header",
      png(pngChunk("tEXt", [0x41]), pngChunk("eXIf", [...[0x45, 0x78, 0x69, 0x66, 0, 0], ...exif6]), idat),
      6,
    ],
    ["WebP: EXIF in a simple-format file", webp([image, riffChunk("EXIF", exif6)]), 1],
    ["WebP: the RIFF size ends before EXIF", webp([vp8x(), image, riffChunk("EXIF", exif6)], 4 + 18 + 14), 1],
    ["WebP: EXIF claims more than the file holds", webp([vp8x(), riffChunk("EXIF", exif6, 1000)]), 1],
    [
      "WebP: EXIF behind 300 other chunks",
      webp([vp8x(), ...Array.from({ length: 300 }, () => riffChunk("XYZW", [])), riffChunk("EXIF", exif6)]),
      1,
    ],
    ["WebP: a RIFF header and nothing else", webp([]), 1],
  ])("%s: orientation %i", (_case, bytes, orientation) => {
    expect(readExifBytes(bytes).orientation).toBe(orientation);
  });
});
