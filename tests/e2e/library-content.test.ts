import { execFileSync, spawnSync } from "node:child_process";
import { readFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import {
  BACKGROUND_PATTERNS,
  DECORS,
  FONT_FACES,
  googleFontCssUrl,
  PHOTO_TEXTURES,
  SAMPLE_PHOTOS,
} from "@quilmora/library";
import { launchChromium } from "./support/browser";
import { pageScript } from "./support/page-script";
import { startService, type RunningService } from "./support/service";
import { startShell, type RunningShell } from "./support/shell";

const REPO = fileURLToPath(new URL("../../", import.meta.url));
const DIST = path.join(REPO, "apps/web/dist");
const SAMPLE_TEXT = "Aăâđêôơư ÀÁẢÃẠ";
const GENERATED = [
  ...BACKGROUND_PATTERNS.map((entry) => entry.url),
  ...PHOTO_TEXTURES.map((entry) => entry.url),
  ...DECORS.map((entry) => entry.url),
  ...SAMPLE_PHOTOS,
];

/** An empty page on the given origin, so that what it loads from there is same-origin, as the real page's is. */
async function blankPageOn(browser: Browser, origin: string, permissions: string[] = []): Promise<Page> {
  const context = await browser.newContext();
  if (permissions.length > 0) await context.grantPermissions(permissions, { origin });
  const page = await context.newPage();
  await page.route(`${origin}/__blank`, (route) =>
    route.fulfill({ contentType: "text/html", body: "<!doctype html><meta charset=utf-8><button>go</button>" }),
  );
  await page.goto(`${origin}/__blank`);
  return page;
}

/**
 * Adds each family's style sheet and loads every weight and style with the Vietnamese sample; returns the
 * faces that did not load. `check` alone would pass for a family with no faces at all, so the loaded faces
 * are counted too.
 */
function loadFamilies(page: Page, sheets: { family: string; href: string; variants: string[] }[]) {
  return page.evaluate(
    async ({ sheets, sample }) => {
      await Promise.all(
        sheets.map(
          ({ href }) =>
            new Promise<void>((resolve, reject) => {
              const link = document.createElement("link");
              link.rel = "stylesheet";
              link.href = href;
              link.onload = () => resolve();
              link.onerror = () => reject(new Error(`style sheet ${href} failed`));
              document.head.append(link);
            }),
        ),
      );
      const missing: string[] = [];
      for (const { family, variants } of sheets) {
        for (const variant of variants) {
          const font = `${variant} 24px "${family}"`;
          const loaded = await document.fonts.load(font, sample);
          if (loaded.length === 0 || !document.fonts.check(font, sample)) missing.push(font);
        }
      }
      return missing;
    },
    { sheets, sample: SAMPLE_TEXT },
  );
}

const variantsOf = (face: (typeof FONT_FACES)[number]) =>
  face.weights.flatMap((weight) => [`normal ${weight}`, ...(face.italic ? [`italic ${weight}`] : [])]);

describe("library content", () => {
  let service: RunningService;
  let browser: Browser;

  beforeAll(async () => {
    service = await startService();
    browser = await launchChromium();
  });

  afterAll(async () => {
    await browser?.close();
    await service?.stop();
  });

  it("loads all 61 families from the service in every weight and style with Vietnamese letters", async () => {
    const page = await blankPageOn(browser, service.base);
    const sheets = FONT_FACES.map((face) => ({
      family: face.family,
      href: googleFontCssUrl(face, `${service.base}/api/fonts`),
      variants: variantsOf(face),
    }));
    expect(await loadFamilies(page, sheets)).toEqual([]);
    await page.context().close();
  }, 180_000);

  it("lists through the browser only families that fontconfig knows", async () => {
    const script = await pageScript(path.join(REPO, "apps/web/src/infrastructure/browser/local-fonts.ts"), {
      globalName: "localFontsAdapter",
    });
    const page = await blankPageOn(browser, service.base, ["local-fonts"]);
    await page.addScriptTag({ content: script });
    await page.evaluate(() => {
      const button = document.querySelector("button") as HTMLButtonElement;
      button.onclick = () => {
        const scope = globalThis as unknown as {
          localFontsAdapter: { WebLocalFonts: new () => { list(): Promise<unknown> } };
          result?: Promise<unknown>;
        };
        scope.result = new scope.localFontsAdapter.WebLocalFonts().list();
      };
    });
    // The first read needs a user gesture.
    await page.click("button");
    const result = (await page.evaluate(() => (globalThis as unknown as { result: Promise<unknown> }).result)) as {
      status: string;
      families: string[];
    };
    const known = new Set(
      execFileSync("fc-list", [":", "family"], { encoding: "utf8" })
        .split("\n")
        .flatMap((line) => line.split(","))
        .map((name) => name.trim())
        .filter(Boolean),
    );
    expect(result.status).toBe("ok");
    expect(result.families.length).toBeGreaterThan(0);
    expect(result.families.filter((family) => !known.has(family))).toEqual([]);
    await page.context().close();
  });

  it("decodes every generated photo and texture with djpeg, without warnings", () => {
    for (const url of [...PHOTO_TEXTURES.map((entry) => entry.url), ...SAMPLE_PHOTOS]) {
      // -strict turns every warning into a failure; stderr must stay empty as well.
      const run = spawnSync("djpeg", ["-strict", "-outfile", "/dev/null", path.join(DIST, url)], { encoding: "utf8" });
      expect([run.status, run.stderr], url).toEqual([0, ""]);
    }
  });

  it("writes capture times that exiftool reads, on photos of both orientations", () => {
    const files = SAMPLE_PHOTOS.map((url) => path.join(DIST, url));
    const rows = JSON.parse(
      execFileSync("exiftool", ["-json", "-DateTimeOriginal", "-ImageWidth", "-ImageHeight", ...files], {
        encoding: "utf8",
      }),
    ) as { DateTimeOriginal?: string; ImageWidth: number; ImageHeight: number }[];
    expect(rows).toHaveLength(16);
    for (const row of rows) expect(row.DateTimeOriginal).toMatch(/^2026:10:20 \d{2}:\d{2}:00$/);
    expect(new Set(rows.map((row) => row.DateTimeOriginal)).size).toBe(16);
    expect(rows.some((row) => row.ImageWidth > row.ImageHeight)).toBe(true);
    expect(rows.some((row) => row.ImageWidth < row.ImageHeight)).toBe(true);
  });

  describe("inside the shell", () => {
    let shell: RunningShell;

    beforeAll(async () => {
      shell = await startShell({ env: { QUILMORA_API_BASE: service.base } });
    });

    afterAll(async () => {
      expect(await shell?.stop(), shell?.output()).toBe(0);
    });

    it("serves every generated file from its embedded table, byte for byte", async () => {
      for (const url of [...GENERATED, "/library/textures/pattern-colors.json"]) {
        const reply = await shell.fetch(url);
        expect(reply.status, url).toBe(200);
        const body = new Uint8Array(await reply.arrayBuffer());
        expect(Buffer.compare(body, readFileSync(path.join(DIST, url))), url).toBe(0);
      }
    });

    it("decodes every generated file as an image and loads fonts through its forwarding", async () => {
      const context = await browser.newContext();
      const page = await context.newPage();
      await page.goto(shell.address);
      const failed = await page.evaluate(async (urls) => {
        const bad: string[] = [];
        for (const url of urls) {
          const image = new Image();
          image.src = url;
          try {
            await image.decode();
            if (image.naturalWidth === 0) bad.push(url);
          } catch {
            bad.push(url);
          }
        }
        return bad;
      }, GENERATED);
      expect(failed).toEqual([]);
      const lora = FONT_FACES.find((face) => face.family === "Lora");
      if (!lora) throw new Error("Lora is a library face");
      expect(
        await loadFamilies(page, [{ family: "Lora", href: googleFontCssUrl(lora), variants: variantsOf(lora) }]),
      ).toEqual([]);
      await context.close();
    }, 120_000);
  });
});
