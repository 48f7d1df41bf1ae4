// Fixture spreads rendered in Chromium against committed PNGs; `npm run golden -w @quilmora/renderer` rewrites
// them after an intended change.
import { readFileSync } from "node:fs";
import { join } from "node:path";
import pixelmatch from "pixelmatch";
import type { Browser } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { GOLDEN_CASES, renderGolden } from "./golden-cases";
import { decodePng, GOLDEN_DIR, launchChromium } from "./support";

/** At most 0.1 % of the pixels may differ. */
const MAX_DIFFERENT = 0.001;

let browser: Browser;

beforeAll(async () => {
  browser = await launchChromium();
});

afterAll(async () => {
  await browser?.close();
});

describe("golden renderings", () => {
  it.each(GOLDEN_CASES)("$name matches its golden PNG", async (golden) => {
    const actual = await renderGolden(browser, golden);
    const expected = decodePng(readFileSync(join(GOLDEN_DIR, `${golden.name}.png`)));
    expect([actual.width, actual.height]).toEqual([expected.width, expected.height]);
    const different = pixelmatch(actual.data, expected.data, undefined, actual.width, actual.height, {
      threshold: 0.1,
    });
    expect(different / (actual.width * actual.height)).toBeLessThanOrEqual(MAX_DIFFERENT);
  });
});
