// Files of the banded encoder decoded by libjpeg-turbo's djpeg.
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { buildIccProfile, readJpegColorInfo, setJpegIccProfile } from "@quilmora/color";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { JPEG_EOI, jpegHeader } from "./jpeg-header";
import { setJpegDpi } from "./jpeg-dpi";
import { encodeJpegRows } from "./jpeg-rows";
import { concatBytes } from "./testing/memory-source";
import { psnr, readPpm } from "./testing/ppm";
import { runTool } from "@quilmora/color/testing/reference-tool";
import { testImageRgb8 } from "./testing/test-image";

/** A complete file as the export writes it: head with profile and resolution, bands, end marker. */
function jpegFile(rgb: Uint8Array, width: number, height: number, quality: number, bandRows = height): Uint8Array {
  const head = setJpegDpi(setJpegIccProfile(jpegHeader(width, height, quality), buildIccProfile("adobe-rgb")), 300);
  const parts = [head];
  for (let top = 0; top < height; top += bandRows) {
    const rows = Math.min(bandRows, height - top);
    parts.push(
      encodeJpegRows(
        rgb.subarray(top * width * 3, (top + rows) * width * 3),
        width,
        rows,
        quality,
        top / 8,
        Math.ceil(height / 8),
      ),
    );
  }
  parts.push(JPEG_EOI);
  return concatBytes(parts);
}

// Every case starts djpeg: seconds on a loaded machine, hence the generous limit.
describe("JPEG files against djpeg", { timeout: 60_000 }, () => {
  let dir = "";
  let count = 0;
  const decode = async (file: Uint8Array) => {
    const path = join(dir, `image-${count++}.jpg`);
    await writeFile(path, file);
    const { stdout, stderr } = await runTool("djpeg", ["-pnm", path]);
    expect(stderr, "djpeg warnings").toBe("");
    return readPpm(stdout);
  };

  beforeAll(async () => {
    dir = await mkdtemp(join(tmpdir(), "quilmora-jpeg-"));
  });
  afterAll(() => rm(dir, { recursive: true, force: true }));

  it("decodes at quality 1 with a PSNR of at least 45 dB", async () => {
    const rgb = testImageRgb8(257, 131, 9);
    const decoded = await decode(jpegFile(rgb, 257, 131, 1));
    expect([decoded.width, decoded.height]).toEqual([257, 131]);
    expect(psnr(decoded.rgb, rgb)).toBeGreaterThanOrEqual(45);
  });

  it("writes the same bytes as one band and as bands of 64 rows", async () => {
    const rgb = testImageRgb8(301, 300, 10);
    const whole = jpegFile(rgb, 301, 300, 0.95);
    expect(Buffer.from(jpegFile(rgb, 301, 300, 0.95, 64)).equals(whole)).toBe(true);
    const decoded = await decode(whole);
    expect(psnr(decoded.rgb, rgb)).toBeGreaterThan(38);
  });

  it.each([
    [1, 1, 1],
    [17, 9, 0.9],
    [33, 65, 0.5],
    [8, 8, 0.01],
    [9, 1, 1],
    [1, 70, 0.75],
  ])("decodes %i × %i at quality %s without warnings", async (width, height, quality) => {
    const rgb = testImageRgb8(width, height, width * height);
    const file = jpegFile(rgb, width, height, quality);
    expect(readJpegColorInfo(file)).toMatchObject({ width, height, components: 3 });
    const decoded = await decode(file);
    expect([decoded.width, decoded.height]).toEqual([width, height]);
    if (quality === 1) expect(psnr(decoded.rgb, rgb)).toBeGreaterThanOrEqual(45);
  });
});
