// The page's own export adapters in Debian's Chromium on the shell's origin: the band encoder over real encode
// workers, and the folder output over the origin's private file system.
import { fileURLToPath } from "node:url";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { launchChromium } from "./support/browser";
import { pageScript } from "./support/page-script";
import { startShell, type RunningShell } from "./support/shell";

const bundle = (entry: string, format: "iife" | "esm") =>
  pageScript(fileURLToPath(new URL(entry, import.meta.url)), { format });

interface Adapters {
  smallJpeg(): Promise<{
    size: number[];
    head: number[];
    density: number[];
    icc: boolean;
    p3: number[];
  }>;
  killedInBand7(timeoutMs: number): Promise<{ killed: number; bytes: number[]; digests: string[]; head: number[] }>;
  bandSixWaits(): Promise<string[]>;
  folderOutput(): Promise<{
    name: string;
    files: Record<string, string>;
    errors: string[];
    next: string;
    cancelled: unknown;
  }>;
}

describe("the page's export adapters in Chromium", () => {
  let shell: RunningShell;
  let browser: Browser;
  let page: Page;

  const call = <K extends keyof Adapters>(name: K, ...args: Parameters<Adapters[K]>) =>
    page.evaluate(
      ([name, args]) => {
        const adapters = (window as unknown as { qmrAdapters: Record<string, (...a: unknown[]) => unknown> })
          .qmrAdapters;
        return adapters[name]!(...args);
      },
      [name, args] as const,
    ) as ReturnType<Adapters[K]>;

  beforeAll(async () => {
    // Nothing answers on the discard port: the page reaches no service.
    shell = await startShell({ env: { QUILMORA_API_BASE: "http://127.0.0.1:9" } });
    browser = await launchChromium();
    page = await (await browser.newContext()).newPage();
    await page.goto(shell.address);
    const workers: Record<string, string> = {
      "/encode-worker.js": await bundle("../../apps/web/src/infrastructure/export/encode-worker.ts", "esm"),
      "/jpeg-blob-worker.js": await bundle("../../apps/web/src/infrastructure/export/jpeg-blob-worker.ts", "esm"),
    };
    await page.route(`${shell.origin}/__export-test/**`, (route) => {
      const script = workers[new URL(route.request().url()).pathname.slice("/__export-test".length)];
      return script
        ? route.fulfill({ contentType: "text/javascript", body: script })
        : route.fulfill({ contentType: "text/html", body: "<!doctype html><meta charset=utf-8><title>export</title>" });
    });
    await page.goto(`${shell.origin}/__export-test/page`);
    await page.addScriptTag({ content: await bundle("./support/export-adapters-page.ts", "iife") });
  }, 120_000);

  afterAll(async () => {
    await browser?.close();
    if (shell) expect(await shell.stop(), shell.output()).toBe(0);
  });

  it("gives the same JPEG when the worker compressing band 7 is killed", async () => {
    const result = await call("killedInBand7", 3_000);
    expect(result.killed).toBe(1);
    expect(result.head).toEqual([0xff, 0xd8]);
    expect(result.bytes[1]).toBe(result.bytes[0]);
    expect(result.digests[1]).toBe(result.digests[0]);
  }, 120_000);

  it("renders band 6 only after band 1 is compressed with 3 workers", async () => {
    const log = await call("bandSixWaits");
    expect(log.slice(0, 5)).toEqual(["render 1", "render 2", "render 3", "render 4", "render 5"]);
    expect(log.indexOf("band 1 answered")).toBeGreaterThan(0);
    expect(log.indexOf("render 6")).toBeGreaterThan(log.indexOf("band 1 answered"));
    expect(log.filter((entry) => entry.startsWith("render"))).toHaveLength(13);
  }, 120_000);

  it("writes into a new numbered subfolder and leaves no file behind a failed write", async () => {
    const result = await call("folderOutput");
    expect(result.name).toBe("/Album_ban-in (3)");
    // The failed new sheet left nothing; the failed rewrite kept the sheet that was there.
    expect(result.files).toEqual({ "Album_trang-01-02.jpg": "sheet one" });
    expect(result.errors).toHaveLength(2);
    expect(result.next).toBe("/Album_ban-in (4)");
    expect(result.cancelled).toBeNull();
  }, 60_000);

  it("encodes a small image in the JPEG worker, tagged with the output profile and the dpi", async () => {
    const result = await call("smallJpeg");
    expect(result.size).toEqual([300, 200]);
    expect(result.head).toEqual([0xff, 0xd8]);
    // JFIF units of dots per inch, 150 × 150.
    expect(result.density).toEqual([1, 0, 150, 0, 150]);
    expect(result.icc).toBe(true);
    // The colour survives the trip through Adobe RGB pixels read back as the embedded profile says.
    const expected = [0.2, 0.5, 0.8].map((v) => Math.round(v * 255));
    result.p3.forEach((channel, k) => expect(Math.abs(channel - expected[k]!)).toBeLessThanOrEqual(6));
  }, 60_000);
});
