import { execFile } from "node:child_process";
import { mkdir, mkdtemp, readdir, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { launchChromium } from "./support/browser";
import type { SheetCase } from "./support/export-page";
import { pageScript } from "./support/page-script";
import { startShell, type RunningShell } from "./support/shell";

const run = promisify(execFile);
const FOLDER_ID = "0123456789abcdef01234567";
const SLOT_BYTES = 64 * 1024 * 1024;

const sheets: SheetCase[] = [
  { name: "01-02.jpg", width: 1800, height: 1200, colorSpace: "srgb", encoding: { kind: "jpeg", quality: 1 } },
  {
    name: "03-04 8-bit.tif",
    width: 1200,
    height: 801,
    colorSpace: "adobe-rgb",
    encoding: { kind: "tiff", bits: 8, compression: "lzw" },
  },
  {
    name: "05-06 16-bit.tif",
    width: 1001,
    height: 700,
    colorSpace: "adobe-rgb",
    encoding: { kind: "tiff", bits: 16, compression: "lzw" },
  },
];

const pdfSheets: SheetCase[] = [1, 2].map((n) => ({
  name: `page ${n}`,
  width: 1200,
  height: 800,
  colorSpace: "srgb",
  encoding: { kind: "jpeg", quality: 0.95 },
}));

/** Resident memory of a process in bytes. */
async function residentBytes(pid: number): Promise<number> {
  const status = await readFile(`/proc/${pid}/status`, "utf8");
  return Number(/VmRSS:\s+(\d+) kB/.exec(status)?.[1] ?? 0) * 1024;
}

/** The page's export code bundled for a page on the shell's origin. */
function exportBundle(): Promise<string> {
  return pageScript(fileURLToPath(new URL("./support/export-page.ts", import.meta.url)));
}

describe("the shell's export writer driven by the page", () => {
  let home = "";
  let folder = "";
  let shell: RunningShell;
  let browser: Browser;
  let page: Page;

  beforeAll(async () => {
    home = await mkdtemp(path.join(tmpdir(), "qmr-export-"));
    folder = path.join(home, "Xuất ảnh");
    const data = path.join(home, "local", "com.quilmora.desktop");
    await mkdir(folder, { recursive: true });
    await mkdir(data, { recursive: true });
    await writeFile(path.join(data, "folders.json"), JSON.stringify({ [FOLDER_ID]: folder }));
    shell = await startShell({ home });
    browser = await launchChromium();
    const context = await browser.newContext();
    page = await context.newPage();
    // The session address sets the cookie; the test's page then lives on the shell's origin, as the real page does.
    await page.goto(shell.address);
    await page.route(`${shell.origin}/__export-test`, (route) =>
      route.fulfill({ contentType: "text/html", body: "<!doctype html><meta charset=utf-8><title>export</title>" }),
    );
    await page.addInitScript(() => {
      (window as { __QUILMORA_DESKTOP__?: unknown }).__QUILMORA_DESKTOP__ = {
        version: "1.3.0",
        platform: "linux",
        arch: "x64",
      };
    });
    await page.goto(`${shell.origin}/__export-test`);
    await page.addScriptTag({ content: await exportBundle() });
  }, 120_000);

  afterAll(async () => {
    await browser?.close();
    expect(await shell?.stop(), shell?.output()).toBe(0);
    if (home) await rm(home, { recursive: true, force: true });
  });

  it("writes JPEG and 8- and 16-bit TIFF sheets that equal the page's own files, with a bounded number of bands", async () => {
    const before = await residentBytes(shell.pid);
    let peak = before;
    const sampler = setInterval(() => {
      void residentBytes(shell.pid).then((bytes) => (peak = Math.max(peak, bytes)));
    }, 100);
    const result = await page
      .evaluate(
        ([id, cases]) =>
          (
            window as unknown as {
              qmrExport: {
                exportSheets(
                  id: string,
                  cases: unknown,
                ): Promise<{
                  page: Record<string, string>;
                  slots: number;
                  mostInFlight: number;
                  colorQueries: string[];
                }>;
              };
            }
          ).qmrExport.exportSheets(id, cases),
        [FOLDER_ID, sheets] as const,
      )
      .finally(() => clearInterval(sampler));

    // An sRGB canvas copied, a Display P3 canvas converted to Adobe RGB, and half floats for 16 bits.
    expect(result.colorQueries).toEqual([
      "/__desktop/export/color?input=u8&bits=8&same=1",
      "/__desktop/export/color?input=u8&bits=8&same=0",
      "/__desktop/export/color?input=f16&bits=16&same=0",
    ]);
    expect(result.slots).toBeGreaterThanOrEqual(2);
    expect(result.mostInFlight).toBeGreaterThan(0);
    expect(result.mostInFlight).toBeLessThanOrEqual(result.slots);
    expect(peak - before).toBeLessThan(result.slots * SLOT_BYTES + 256 * 1024 * 1024);

    for (const sheet of sheets) {
      const file = path.join(folder, sheet.name);
      const written = await readFile(file);
      expect(written.equals(Buffer.from(result.page[sheet.name]!, "base64")), sheet.name).toBe(true);
      if (sheet.encoding.kind === "jpeg") {
        await run("djpeg", ["-outfile", "/dev/null", file]);
      } else if (sheet.encoding.kind === "tiff") {
        const { stdout } = await run("tiffinfo", ["-D", file]);
        expect(stdout).toContain(`Image Width: ${sheet.width} Image Length: ${sheet.height}`);
        expect(stdout).toContain(`Bits/Sample: ${sheet.encoding.bits}`);
      }
    }
    expect(await readdir(path.join(home, "local", "com.quilmora.desktop", "export-tmp"))).toEqual([]);
  }, 180_000);

  it("assembles a two-page PDF of shell JPEG sheets equal to the page's, passing qpdf and pdfinfo", async () => {
    const expected = await page.evaluate(
      ([id, cases]) =>
        (
          window as unknown as { qmrExport: { exportPdf(id: string, cases: unknown, rel: string): Promise<string> } }
        ).qmrExport.exportPdf(id, cases, "album.pdf"),
      [FOLDER_ID, pdfSheets] as const,
    );
    const file = path.join(folder, "album.pdf");
    const written = await readFile(file, "latin1");
    // The same document but for the moment it was made.
    const undated = (text: string) => text.replace(/\/CreationDate \(D:[^)]*\)/, "/CreationDate ()");
    expect(undated(written)).toBe(undated(Buffer.from(expected, "base64").toString("latin1")));
    await run("qpdf", ["--check", file]);
    const { stdout } = await run("pdfinfo", ["-box", file]);
    expect(stdout).toMatch(/Pages:\s+2/);
    expect(stdout).toMatch(/TrimBox:/);
    expect(await readdir(path.join(home, "local", "com.quilmora.desktop", "export-tmp"))).toEqual([]);
  }, 180_000);
});
