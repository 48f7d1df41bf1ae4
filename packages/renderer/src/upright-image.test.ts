// What the decoder is given for PNG and WebP photos (checked with ImageMagick and libwebp's tools), and the turn
// drawn afterwards (checked against the orientation table every EXIF reader follows).
import { mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { runTool } from "@quilmora/color/testing/reference-tool";
import { exifLocationIn } from "./exif-container";
import { turnedSize, uprightSource, uprightTransform } from "./upright-image";

const FIXTURES = fileURLToPath(new URL("../fixtures/exif/", import.meta.url));

let dir = "";
beforeAll(async () => {
  dir = await mkdtemp(join(tmpdir(), "quilmora-upright-"));
});
afterAll(async () => {
  if (dir) await rm(dir, { recursive: true, force: true });
});

/** The pixels ImageMagick decodes from the bytes, as a binary PPM. */
async function pixels(name: string, bytes: Uint8Array): Promise<Buffer> {
  await writeFile(join(dir, name), bytes);
  return (await runTool("convert", [join(dir, name), "ppm:-"])).stdout;
}

describe("the file a PNG or WebP photo is decoded from", () => {
  it.each([
    ["orientation-6-60x40.png", 6],
    ["orientation-6-60x40.webp", 6],
    ["orientation-3-exif-header-60x40.webp", 3],
  ])("%s loses its EXIF chunk and keeps its pixels; the turn %i is left to draw", async (name, orientation) => {
    const original = new Uint8Array(await readFile(join(FIXTURES, name)));
    const source = await uprightSource(new Blob([original], { type: "image/x-test" }));
    expect(source.orientation).toBe(orientation);
    expect(source.blob.type).toBe("image/x-test");
    const stripped = new Uint8Array(await source.blob.arrayBuffer());
    expect(exifLocationIn(stripped)).toBeUndefined();
    expect(await pixels(`stripped-${name}`, stripped)).toEqual(await pixels(name, original));
    if (name.endsWith(".webp")) {
      // libwebp's own reader checks the RIFF size and the VP8X flags against the chunks.
      await writeFile(join(dir, "checked.webp"), stripped);
      const { stdout } = await runTool("webpmux", ["-info", join(dir, "checked.webp")]);
      expect(stdout.toString()).toMatch(/No features present/);
    }
  });

  it("is the file itself for a JPEG, and for a PNG without EXIF or with it after the image data", async () => {
    const jpeg = new Blob([Uint8Array.from([0xff, 0xd8, 0xff, 0xe1, 0, 8, 0x45, 0x78, 0x69, 0x66, 0, 0, 0xff, 0xd9])]);
    const late = new Blob([await readFile(join(FIXTURES, "orientation-6-exif-after-image-data-60x40.png"))]);
    for (const blob of [jpeg, late]) expect(await uprightSource(blob)).toEqual({ blob, orientation: 1 });
  });
});

describe("the turn", () => {
  // Output pixel (x, y) of a W x H stored image takes source column and row as EXIF defines orientations.
  const SOURCE: Record<number, (x: number, y: number, w: number, h: number) => [number, number]> = {
    1: (x, y) => [x, y],
    2: (x, y, w) => [w - 1 - x, y],
    3: (x, y, w, h) => [w - 1 - x, h - 1 - y],
    4: (x, y, _w, h) => [x, h - 1 - y],
    5: (x, y) => [y, x],
    6: (x, y, _w, h) => [y, h - 1 - x],
    7: (x, y, w, h) => [w - 1 - y, h - 1 - x],
    8: (x, y, w) => [w - 1 - y, x],
  };

  it.each([1, 2, 3, 4, 5, 6, 7, 8])("of orientation %i draws every stored pixel where EXIF puts it", (orientation) => {
    const stored = { width: 3, height: 2 };
    const shown = turnedSize(stored, orientation);
    const [a, b, c, d, e, f] = uprightTransform(orientation, shown);
    for (let y = 0; y < shown.height; y++) {
      for (let x = 0; x < shown.width; x++) {
        const [sx, sy] = SOURCE[orientation]!(x, y, stored.width, stored.height);
        // The centre of the source pixel lands on the centre of the output pixel.
        const [cx, cy] = [sx + 0.5, sy + 0.5];
        expect([a * cx + c * cy + e, b * cx + d * cy + f]).toEqual([x + 0.5, y + 0.5]);
      }
    }
  });
});
