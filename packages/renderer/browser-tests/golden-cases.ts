// The golden renderings: each fixture spread whole and as loose pages, while editing, and without canvas filters.
import type { Browser } from "playwright-core";
import type { RenderRequest } from "./harness";
import { fixtureFiles, fromBase64, openPage, type Rgba } from "./support";

export interface GoldenCase {
  readonly name: string;
  readonly request: RenderRequest;
  /** Takes canvas filters away before the page's scripts run, as on engines without them. */
  readonly noFilters?: boolean;
}

export const GOLDEN_CASES: readonly GoldenCase[] = [
  { name: "spread-a", request: { spread: "a" } },
  { name: "spread-a-left-page", request: { spread: "a", part: "left" } },
  { name: "spread-a-right-page", request: { spread: "a", part: "right" } },
  { name: "spread-b-editing", request: { spread: "b", placeholders: true } },
  { name: "spread-a-without-filters", request: { spread: "a" }, noFilters: true },
];

// A context whose filter cannot be set, for both canvas kinds: the filter probe then reports no support.
const NO_FILTERS = `for (const proto of [CanvasRenderingContext2D.prototype, OffscreenCanvasRenderingContext2D.prototype]) {
  Object.defineProperty(proto, "filter", { get() { return "none"; }, set() {}, configurable: true });
}`;

export async function renderGolden(browser: Browser, golden: GoldenCase): Promise<Rgba> {
  const page = await openPage(browser, { files: fixtureFiles(), ...(golden.noFilters ? { init: NO_FILTERS } : {}) });
  try {
    const result = await page.evaluate((request) => window.R.renderPng(request), golden.request);
    return fromBase64(result);
  } finally {
    await page.context().close();
  }
}
