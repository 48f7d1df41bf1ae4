// TIFF files checked by libtiff's tools: tiffinfo reads every strip, tiffcp decompresses them.
import { mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { buildIccProfile } from "@quilmora/color";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { TiffWriter, type TiffCompression } from "./tiff-writer";
import { concatBytes } from "./testing/memory-source";
import { runTool } from "@quilmora/color/testing/reference-tool";
import { testImageRgb16, testImageRgb8 } from "./testing/test-image";
import { encodeTiffStrips } from "./testing/tiff-strips";
import { readUncompressedTiff } from "./testing/tiff-samples";

// Every case starts tiffinfo and tiffcp on megabytes of samples: seconds on a loaded machine, hence the generous
// limit.
describe("TIFF files against libtiff", { timeout: 60_000 }, () => {
  let dir = "";
  beforeAll(async () => {
    dir = await mkdtemp(join(tmpdir(), "quilmora-tiff-"));
  });
  afterAll(() => rm(dir, { recursive: true, force: true }));

  // Widths chosen so that each image has several strips, the last one short.
  it.each([
    [8, "lzw", 4099, 200],
    [8, "none", 4099, 200],
    [16, "lzw", 5001, 75],
    [16, "none", 5001, 75],
    [8, "lzw", 17, 9],
    [16, "lzw", 1, 33],
  ] as const)(
    "%i-bit %s %i × %i passes tiffinfo -D and tiffcp gives back the samples",
    async (bits, compression, width, height) => {
      const samples = bits === 8 ? testImageRgb8(width, height, 2) : testImageRgb16(width, height, 2);
      const writer = new TiffWriter({
        width,
        height,
        bitsPerSample: bits,
        compression: compression as TiffCompression,
        dpi: 300,
        icc: buildIccProfile("srgb"),
      });
      const strips = encodeTiffStrips(samples, width, height, writer.rowsPerStrip, compression === "lzw");
      strips.forEach((strip) => writer.addStrip(strip.length));
      const { head, tail } = writer.finish();
      const path = join(dir, `${bits}-${compression}-${width}x${height}.tif`);
      await writeFile(path, concatBytes([head, ...strips, tail]));

      const info = await runTool("tiffinfo", ["-D", path]);
      expect(info.stderr).toBe("");
      const text = info.stdout.toString();
      expect(text).toContain(`Image Width: ${width} Image Length: ${height}`);
      expect(text).toContain(`Bits/Sample: ${bits}`);
      expect(text).toContain("Resolution: 300, 300 pixels/inch");
      expect(text).toContain("ICC Profile: <present>, 2560 bytes");

      const copy = `${path}.none.tif`;
      const cp = await runTool("tiffcp", ["-c", "none", path, copy]);
      expect(cp.stderr).toBe("");
      const decoded = readUncompressedTiff(new Uint8Array(await readFile(copy)));
      expect([decoded.width, decoded.height, decoded.bits]).toEqual([width, height, bits]);
      expect(decoded.samples.length).toBe(samples.length);
      expect(Buffer.from(decoded.samples.buffer).equals(Buffer.from(samples.buffer))).toBe(true);
    },
  );
});
