// Print sheets band by band against the whole rendering, and the colour of print canvases against the tables
// and against lcms2's transicc on our own profiles.
import { mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import pixelmatch from "pixelmatch";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { buildIccProfile } from "@quilmora/color";
import { runTool } from "@quilmora/color/testing/reference-tool";
import type { BandRequest } from "./harness";
import { fixtureFiles, fromBase64, launchChromium, openPage } from "./support";

let browser: Browser;
let page: Page;
let dir = "";

beforeAll(async () => {
  browser = await launchChromium();
  page = await openPage(browser, { files: fixtureFiles() });
  dir = await mkdtemp(join(tmpdir(), "quilmora-bands-"));
  await writeFile(join(dir, "srgb.icc"), buildIccProfile("srgb"));
  await writeFile(join(dir, "adobe-rgb.icc"), buildIccProfile("adobe-rgb"));
});

afterAll(async () => {
  await browser?.close();
  if (dir) await rm(dir, { recursive: true, force: true });
});

// Bands of 37 rows: the joins cut through photos, gradients, rotated shadows, text and curves.
const CANVASES = [
  { name: "sRGB", output: "srgb", depth: 8, space: "srgb", float16: false },
  { name: "Display P3", output: "adobe-rgb", depth: 8, space: "display-p3", float16: false },
  { name: "float16", output: "srgb", depth: 16, space: "srgb", float16: true },
] as const;

async function bandsAndWhole(spread: BandRequest["spread"], canvas: (typeof CANVASES)[number]) {
  const result = await page.evaluate((request) => window.R.bandsAndWhole(request), {
    spread,
    output: canvas.output,
    depth: canvas.depth,
    step: 1,
    bandPixels: 1030 * 37,
  } satisfies BandRequest);
  expect([result.space, result.float16, result.rows]).toEqual([canvas.space, canvas.float16, 37]);
  const whole = fromBase64({ ...result, data: result.whole });
  const bands = fromBase64({ ...result, data: result.bands });
  return { whole, bands };
}

describe("band raster", () => {
  it.each(CANVASES)("matches the whole sheet on a $name canvas but for antialiased pixels", async (canvas) => {
    const { whole, bands } = await bandsAndWhole("a", canvas);
    const different = pixelmatch(whole.data, bands.data, undefined, whole.width, whole.height, { threshold: 0.1 });
    expect(different / (whole.width * whole.height)).toBeLessThanOrEqual(0.00002);
  });

  it.each(CANVASES)(
    "keeps text, straight fills, unrotated shadows and filters byte for byte on a $name canvas",
    async (canvas) => {
      const { whole, bands } = await bandsAndWhole("c", canvas);
      expect(Buffer.compare(Buffer.from(whole.data), Buffer.from(bands.data))).toBe(0);
    },
  );

  it("refuses a sheet wider than a canvas can be with QMR-402 before drawing anything", async () => {
    const outcome = await page.evaluate(() => {
      let drawn = 0;
      const raster = new window.R.BandRaster({
        width: 70_000,
        height: 400,
        space: "srgb",
        depth: 8,
        bandPixels: 4_000_000,
        draw: () => drawn++,
      });
      try {
        raster.render(0, 8, 8);
        return { code: "none", message: "", drawn };
      } catch (error) {
        return { code: (error as { code?: string }).code, message: String(error), drawn };
      }
    });
    expect(outcome).toMatchObject({ code: "QMR-402", drawn: 0 });
    expect(outcome.message).toContain("70000 × 400");
  });

  it("refuses to render once closed, and releases once however often it is closed", async () => {
    const outcome = await page.evaluate(() => {
      let released = 0;
      const raster = new window.R.BandRaster({
        width: 16,
        height: 16,
        space: "srgb",
        depth: 8,
        bandPixels: 256,
        draw: () => {},
        release: () => released++,
      });
      raster.render(0, 8, 8);
      raster.close();
      raster.close();
      try {
        raster.render(8, 8, 8);
        return { released, message: "" };
      } catch (error) {
        return { released, message: (error as Error).message };
      }
    });
    expect(outcome).toEqual({ released: 1, message: "Tấm in đã giải phóng" });
  });
});

const LEVELS = [0, 1, 10, 35, 64, 128, 200, 254, 255];
const PATCHES = LEVELS.flatMap((r) => LEVELS.flatMap((g) => [0, 64, 255].map((b) => [r, g, b])));

async function transicc(codes: readonly number[][]): Promise<number[][]> {
  const input = codes.map((c) => c.join(" ")).join("\n") + "\n";
  const args = ["-n", "-s", "-t1", `-i${join(dir, "srgb.icc")}`, `-o${join(dir, "adobe-rgb.icc")}`];
  const { stdout } = await runTool("transicc", args, { input });
  return stdout
    .toString()
    .trim()
    .split("\n")
    .map((line) => line.trim().split(/\s+/).map(Number));
}

/** Within one code, but for the first codes of Adobe RGB, where its pure power curve is infinitely steep. */
function expectNear(ours: readonly number[], theirs: readonly number[][], stride: number) {
  theirs.forEach((values, i) =>
    values.forEach((theirValue, c) => {
      const value = ours[i * stride + c]!;
      if (!(value <= 2 && theirValue <= 2))
        expect(Math.abs(value - theirValue), `${PATCHES[i]} ${c}`).toBeLessThanOrEqual(1);
    }),
  );
}

describe("colour of print canvases", () => {
  it("converts an sRGB canvas to Adobe RGB as transicc does on our profiles", async () => {
    const ours = await page.evaluate((codes) => window.R.convertPatches(codes, "adobe-rgb"), PATCHES);
    expectNear(ours, await transicc(PATCHES), 4);
  });

  it.each([
    ["an 8-bit Display P3", "adobe-rgb", 8, "display-p3", false],
    ["a float16 Display P3", "adobe-rgb", 16, "display-p3", true],
    ["a float16 sRGB", "srgb", 16, "srgb", true],
  ] as const)("reads %s canvas into the tables' values", async (_name, output, depth, space, float16) => {
    const result = await page.evaluate(({ codes, output, depth }) => window.R.printPatches(codes, output, depth), {
      codes: PATCHES,
      output,
      depth,
    });
    expect([result.space, result.float16]).toEqual([space, float16]);
    expect(result.read).toEqual(result.exact);
  });

  it("still writes Adobe RGB when wide canvases are missing", async () => {
    // Contexts asked for Display P3 come back as sRGB, as on engines without wide canvases.
    const init = `for (const C of [OffscreenCanvas, HTMLCanvasElement]) {
      const getContext = C.prototype.getContext;
      C.prototype.getContext = function (kind, options) {
        const { colorSpace, ...rest } = options ?? {};
        return getContext.call(this, kind, rest);
      };
    }`;
    const narrow = await openPage(browser, { init });
    try {
      const result = await narrow.evaluate((codes) => window.R.printPatches(codes, "adobe-rgb", 8), PATCHES);
      expect(result.space).toBe("srgb");
      expectNear(result.read, await transicc(PATCHES), 3);
    } finally {
      await narrow.context().close();
    }
  });
});
