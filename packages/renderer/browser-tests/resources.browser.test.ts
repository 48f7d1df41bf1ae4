// The image cache's originals, the shell decoder's fallback and font loading, in Chromium with real decoding.
import { mkdtemp, readdir, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { runTool } from "@quilmora/color/testing/reference-tool";
import { launchChromium, openPage } from "./support";

const EXIF_FIXTURES = fileURLToPath(new URL("../fixtures/exif/", import.meta.url));

let browser: Browser;
let page: Page;
const requests = new Map<string, number>();

/** A solid-colour binary PPM. */
const ppm = (width: number, height: number, rgb: readonly number[]) =>
  new Uint8Array([
    ...new TextEncoder().encode(`P6\n${width} ${height}\n255\n`),
    ...Array.from({ length: width * height }, () => rgb).flat(),
  ]);

beforeAll(async () => {
  const dir = await mkdtemp(join(tmpdir(), "quilmora-originals-"));
  const files = new Map<string, { body: Buffer; type: string }>();
  try {
    const make = async (name: string, width: number, height: number, rgb: number[], ...tags: string[]) => {
      await writeFile(join(dir, "in.ppm"), ppm(width, height, rgb));
      await runTool("cjpeg", ["-quality", "95", "-outfile", join(dir, name), join(dir, "in.ppm")]);
      if (tags.length) await runTool("exiftool", ["-q", "-overwrite_original", ...tags, join(dir, name)]);
      files.set(`/fixtures/${name}`, { body: await readFile(join(dir, name)), type: "image/jpeg" });
    };
    // Stored 600 × 400, shown 400 × 600.
    await make("turned.jpg", 600, 400, [200, 120, 40], "-Orientation#=6");
    // An Adobe RGB camera file without a profile: pure green lies outside sRGB and Display P3.
    await make("_DSC0007.jpg", 64, 64, [0, 255, 0], "-ColorSpace#=65535");
    // Red, green / blue, white quarters, stored 60 × 40 with the orientation their EXIF chunk gives.
    for (const name of await readdir(EXIF_FIXTURES)) {
      if (/\.(png|webp)$/.test(name)) {
        files.set(`/fixtures/${name}`, { body: await readFile(join(EXIF_FIXTURES, name)), type: "image/jpeg" });
      }
    }
  } finally {
    await rm(dir, { recursive: true, force: true });
  }
  browser = await launchChromium();
  page = await openPage(browser, { files, requests });
});

afterAll(async () => {
  await browser?.close();
});

describe("originals for export", () => {
  it.each([
    ["below 90 % of the long side, resized in the decode", 300, [200, 300]],
    ["close to the long side, whole", 590, [400, 600]],
  ])("are decoded %s, turned by their orientation", async (_case, need, size) => {
    const result = await page.evaluate(({ need }) => window.R.decodeOriginal("turned.jpg", need, 400, 600), { need });
    expect([result?.width, result?.height]).toEqual(size);
    expect(result?.owned).toBe(true);
  });

  it("uses the shell decoder's pixels, and decodes in the page when their length is wrong", async () => {
    const solid = await page.evaluate(() => window.R.decodeOriginal("turned.jpg", 300, 400, 600, "solid"));
    expect(solid).toMatchObject({ width: 200, height: 300, fallbacks: 0, centre: [10, 200, 30, 255] });
    const wrong = await page.evaluate(() => window.R.decodeOriginal("turned.jpg", 300, 400, 600, "wrong-length"));
    expect(wrong).toMatchObject({ width: 200, height: 300, fallbacks: 1 });
    expect(wrong!.centre.slice(0, 3).map((v) => Math.round(v / 10))).toEqual([20, 12, 4]);
  });

  // Quarters as "rgb" bits from the top left, top right, bottom left and bottom right corner.
  const AS_STORED = ["100", "010", "001", "111"];
  const QUARTER_TURN = ["001", "100", "111", "010"];
  const HALF_TURN = ["111", "001", "010", "100"];
  it.each([
    ["orientation-6-60x40.png", [40, 60], 60, [40, 60], QUARTER_TURN],
    ["orientation-6-60x40.png", [40, 60], 30, [20, 30], QUARTER_TURN],
    ["orientation-6-60x40.webp", [40, 60], 60, [40, 60], QUARTER_TURN],
    ["orientation-6-60x40.webp", [40, 60], 30, [20, 30], QUARTER_TURN],
    ["orientation-3-exif-header-60x40.webp", [60, 40], 60, [60, 40], HALF_TURN],
    ["orientation-6-exif-after-image-data-60x40.png", [60, 40], 60, [60, 40], AS_STORED],
  ] as const)(
    "turns %s, shown %j, by its EXIF chunk once when needed at %i px",
    async (name, shown, need, size, corners) => {
      const [width, height] = shown;
      const result = await page.evaluate(
        (args) => window.R.decodeOriginal(args.name, args.need, args.width, args.height),
        { name, need, width, height },
      );
      expect([result?.width, result?.height]).toEqual(size);
      expect(result?.corners).toEqual(corners);
    },
  );

  it("decodes an untagged Adobe RGB photo with its colours, beyond what sRGB can show", async () => {
    const result = await page.evaluate(() =>
      window.R.decodeOriginal("_DSC0007.jpg", 64, 64, 64, undefined, "display-p3"),
    );
    // Read as sRGB, the green would land near (117, 251, 76) in Display P3; as Adobe RGB it clips to red 0.
    expect(result!.centre[0]).toBeLessThan(30);
    expect(result!.centre[1]).toBeGreaterThan(240);
  });
});

describe("fonts", () => {
  it("asks for each family's style sheet once however often fonts are ensured", async () => {
    const links = await page.evaluate(() => window.R.ensureTwice(["Lora", "Anton"]));
    expect(links).toBe(2);
    expect(requests.get("/api/fonts/css2")).toBe(2);
    expect(await page.evaluate(() => window.R.fontRefusal())).toBe("");
  });

  it("loads again the faces a style sheet parsed anew after the wait brings, rather than refusing", async () => {
    const fresh = await openPage(browser);
    try {
      expect(await fresh.evaluate(() => window.R.fontRefusalAfterSheetsReparsed())).toBe("");
    } finally {
      await fresh.context().close();
    }
  });

  it.each([
    ["style sheets", { sheets: true, files: false }],
    ["font files", { sheets: false, files: true }],
  ])("asks again for fonts whose %s failed, and prints once they come back", async (_, outage) => {
    const flaky = await openPage(browser, { fontsOffline: outage });
    try {
      expect(await flaky.evaluate(() => window.R.fontRefusal())).toContain("QMR-405");
      Object.assign(outage, { sheets: false, files: false });
      expect(await flaky.evaluate(() => window.R.fontRefusal())).toBe("");
      // The failed sheets went: one sheet a family.
      const families = await flaky.evaluate(() =>
        [...document.querySelectorAll<HTMLLinkElement>("link[data-qmr-font]")].map((link) => link.dataset.qmrFont),
      );
      expect(new Set(families).size).toBe(families.length);
    } finally {
      await flaky.context().close();
    }
  });

  it("refuses to print with QMR-405 naming the faces that did not load", async () => {
    const offline = await openPage(browser, { fontsOffline: true });
    try {
      const refusal = await offline.evaluate(() => window.R.fontRefusal());
      expect(refusal).toContain("QMR-405");
      expect(refusal).toContain("Lora 600 italic");
      expect(refusal).toContain("Anton 400");
    } finally {
      await offline.context().close();
    }
  });
});
