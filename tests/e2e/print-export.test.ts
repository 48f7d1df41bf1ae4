// Printing an album as a new user would: the stand-in service, the shell with a stand-in for the system's folder
// dialog, and Debian's Chromium on the shell's origin running the page's export wiring. Each format goes once
// through the page's own encoders and once through the shell; the files must pass the usual tools and be the same.
import { execFile } from "node:child_process";
import { createHash } from "node:crypto";
import { existsSync, readdirSync } from "node:fs";
import { mkdir, mkdtemp, readdir, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { fakeFolderDialog } from "./support/folder-dialog";
import { startService, type RunningService } from "./support/service";
import { smallDisk } from "./support/small-disk";
import { weddingAlbum } from "./support/wedding-album";
import { builtWorker } from "./support/built-workers";
import { pageScript } from "./support/page-script";
import { serveTestRoute } from "./support/test-route";
import { startWindowShell, type WindowShell } from "./support/window-shell";

const run = promisify(execFile);
const TEST_ROUTE = "/__print-test/";
const PHOTO_ROUTE = `${TEST_ROUTE}photos/`;
const WORKER_ROUTE = `${TEST_ROUTE}worker/`;
const BASE = "Dam-cuoi-Ha-Nam";
const SHEET_PX = "2398 1217";

interface PhotoSpec {
  readonly id: string;
  readonly width: number;
  readonly height: number;
  readonly seed: number;
}

const PHOTOS: PhotoSpec[] = [
  { id: "p_a", width: 2400, height: 1600, seed: 1 },
  { id: "p_b", width: 1800, height: 1200, seed: 2 },
  { id: "p_c", width: 1600, height: 2400, seed: 3 },
  { id: "p_small", width: 800, height: 600, seed: 4 },
];

/** A photo with gradients and seeded noise (cjpeg over a drawn PPM), and its 1600 preview as import makes it. */
async function makePhoto(folder: string, photo: PhotoSpec): Promise<void> {
  const { width, height, seed } = photo;
  const pixels = Buffer.alloc(width * height * 3);
  let state = seed;
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
      const grain = (state >>> 27) - 16;
      const at = (y * width + x) * 3;
      pixels[at] = Math.max(0, Math.min(255, ((x * 255) / width + grain) | 0));
      pixels[at + 1] = Math.max(0, Math.min(255, ((y * 255) / height + grain) | 0));
      pixels[at + 2] = Math.max(0, Math.min(255, (((x + y) * 97 * seed) % 256) + grain));
    }
  }
  const ppm = path.join(folder, `${photo.id}.ppm`);
  await writeFile(ppm, Buffer.concat([Buffer.from(`P6\n${width} ${height}\n255\n`), pixels]));
  const original = path.join(folder, `${photo.id}-orig.jpg`);
  await run("cjpeg", ["-quality", "92", "-outfile", original, ppm]);
  await rm(ppm);
  const preview = path.join(folder, `${photo.id}-1600.jpg`);
  if (Math.max(width, height) <= 1600) await writeFile(preview, await readFile(original));
  else await run("vips", ["thumbnail", original, preview, "1600"]);
}

function bundle(): Promise<string> {
  return pageScript(fileURLToPath(new URL("./support/print-export-page.ts", import.meta.url)), {
    // The page's worker addresses resolve next to this, where the test serves the built workers.
    define: { "import.meta.url": JSON.stringify(`http://page.invalid${WORKER_ROUTE}`) },
  });
}

const sha = (bytes: Buffer | Uint8Array) => createHash("sha256").update(bytes).digest("hex");

/** The PDF without its creation date, the one thing two runs may differ in. */
const undated = (bytes: Buffer) => bytes.toString("latin1").replace(/\/CreationDate \(D:[^)]*\)/, "");

type RunResult = {
  name?: string;
  shellSheets?: number;
  error?: { name: string; message?: string; code?: string; detail?: string };
};

describe.skipIf(!process.env.DISPLAY)("printing an album through the page's export wiring", () => {
  const keep = process.env.QMR_E2E_KEEP;
  let root = "";
  let home = "";
  let photos = "";
  let service: RunningService;
  let shell: WindowShell;
  let page: Page;
  let mounted = "";
  const report: Record<string, unknown> = {};

  let pickFolder: (folder: string) => Promise<void>;

  const print = (options: object, nativeExport: "0" | "1", cancelInSheet2 = false) =>
    page.evaluate(
      (args) => (window as unknown as { qmrPrint: { run(a: unknown): Promise<unknown> } }).qmrPrint.run(args),
      { options, nativeExport, cancelInSheet2 },
    ) as Promise<RunResult>;

  const exportTmp = () => path.join(home, "local", "com.quilmora.desktop", "export-tmp");
  const leftInTmp = () => (existsSync(exportTmp()) ? readdirSync(exportTmp()) : []);

  beforeAll(async () => {
    root = keep ?? (await mkdtemp(path.join(tmpdir(), "qmr-print-")));
    await mkdir(root, { recursive: true });
    home = await mkdtemp(path.join(tmpdir(), "qmr-print-home-"));
    photos = path.join(home, "photos");
    await mkdir(photos, { recursive: true });
    await Promise.all(PHOTOS.map((photo) => makePhoto(photos, photo)));

    pickFolder = await fakeFolderDialog(home);

    service = await startService();
    shell = await startWindowShell({ home, env: { QUILMORA_API_BASE: service.base } });
    page = shell.page;
    await page.locator("h1", { hasText: "Đăng nhập Quilmora" }).waitFor({ timeout: 30_000 });
    const origin = new URL(page.url()).origin;
    await serveTestRoute(page, `${origin}${TEST_ROUTE}`, async (url) => {
      if (url.pathname.startsWith(PHOTO_ROUTE)) {
        const file = path.join(photos, path.basename(url.pathname));
        return existsSync(file) ? { body: await readFile(file), contentType: "image/jpeg" } : undefined;
      }
      // The page's built workers, where the bundle's worker addresses point.
      return { body: await builtWorker(url.pathname), contentType: "text/javascript" };
    });
    // Evaluated through the debugging connection: the page's content policy refuses inline scripts.
    await page.evaluate((await bundle()).replaceAll("http://page.invalid", origin));
    const refs = PHOTOS.map(({ id, width, height }) => ({
      id,
      width,
      height,
      takenAt: 1_700_000_000_000,
      name: `${id}.jpg`,
    }));
    await page.evaluate(
      (album) => (window as unknown as { qmrPrint: { setup(a: unknown): unknown } }).qmrPrint.setup(album),
      weddingAlbum(refs),
    );
  }, 180_000);

  afterAll(async () => {
    if (keep) await writeFile(path.join(root, "report.json"), `${JSON.stringify(report, null, 2)}\n`);
    const code = await shell?.stop();
    await service?.stop();
    if (mounted) await run("umount", [mounted]).catch(() => undefined);
    await rm(home, { recursive: true, force: true });
    if (!keep) await rm(root, { recursive: true, force: true });
    expect(code, shell?.output()).toBe(0);
  });

  it("finds the 800 × 600 photo too soft for its frame before printing", async () => {
    const result = await page.evaluate(() =>
      (window as unknown as { qmrPrint: { check(): { codes: string[]; minPpi: number } } }).qmrPrint.check(),
    );
    report.preflight = result;
    expect(result.codes).toContain("PF-102");
    expect(Math.round(result.minPpi)).toBe(109);
  });

  const formats = [
    {
      kind: "jpg",
      options: { format: { kind: "jpg" }, dpi: 150, withBleed: true, colorSpace: "srgb" },
      files: [`${BASE}_trang-01-02.jpg`, `${BASE}_trang-03-04.jpg`],
    },
    {
      kind: "tiff",
      options: {
        format: { kind: "tiff", bits: 16, compression: "lzw" },
        dpi: 150,
        withBleed: true,
        colorSpace: "adobe-rgb",
      },
      files: [`${BASE}_trang-01-02.tif`, `${BASE}_trang-03-04.tif`],
    },
    {
      kind: "pdf",
      options: {
        format: { kind: "pdf", images: "jpeg" },
        dpi: 150,
        withBleed: true,
        colorSpace: "srgb",
        marks: { crop: true, fold: true },
      },
      files: [`${BASE}_ban-in.pdf`],
    },
  ] as const;

  it("writes the same valid JPEG, 16-bit TIFF and marked PDF files through the page and through the shell", async () => {
    for (const { kind, options, files } of formats) {
      const written: Record<string, Buffer[]> = {};
      for (const [side, nativeExport] of [
        ["page", "0"],
        ["shell", "1"],
      ] as const) {
        const folder = path.join(root, side, kind);
        await pickFolder(folder);
        const result = await print(options, nativeExport);
        expect(result.error, `${kind} through the ${side}`).toBeUndefined();
        if (side === "shell") expect(result.shellSheets, kind).toBeGreaterThan(0);
        else expect(result.shellSheets, kind).toBe(0);
        const sub = path.join(folder, `${BASE}_ban-in`);
        expect((await readdir(sub)).sort(), `${kind} through the ${side}`).toEqual([...files].sort());
        for (const file of files) (written[file] ??= []).push(await readFile(path.join(sub, file)));
        for (const file of files) await checkFile(path.join(sub, file));
      }
      for (const [file, [onPage, inShell]] of Object.entries(written)) {
        if (file.endsWith(".pdf")) expect(undated(inShell!) === undated(onPage!), file).toBe(true);
        else expect(sha(inShell!), file).toBe(sha(onPage!));
      }
    }
    expect(leftInTmp()).toEqual([]);
  }, 600_000);

  async function checkFile(file: string): Promise<void> {
    if (file.endsWith(".jpg")) {
      const decoded = `${file}.ppm`;
      const { stderr } = await run("djpeg", ["-outfile", decoded, file], { encoding: "utf8" });
      expect(stderr, file).toBe("");
      const header = (await readFile(decoded)).subarray(0, 20).toString("latin1");
      await rm(decoded);
      expect(header.split("\n")[1], file).toBe(SHEET_PX);
    } else if (file.endsWith(".tif")) {
      const info = await run("tiffinfo", ["-D", file], { encoding: "utf8", maxBuffer: 64 * 1024 * 1024 });
      expect(info.stderr, file).toBe("");
      expect(info.stdout).toMatch(/Image Width: 2398 Image Length: 1217/);
      expect(info.stdout).toMatch(/Bits\/Sample: 16/);
      expect(info.stdout).toMatch(/Compression Scheme: LZW/);
      expect(info.stdout).toMatch(/ICC Profile: <present>/);
      const copy = await run("tiffcp", [file, `${file}.copy.tif`], { encoding: "utf8" });
      expect(copy.stderr, file).toBe("");
      await rm(`${file}.copy.tif`);
    } else {
      await run("qpdf", ["--check", file]);
      const boxes = await run("pdfinfo", ["-box", file], { encoding: "utf8" });
      expect(boxes.stdout).toMatch(/Pages:\s+2\n/);
      expect(boxes.stdout).toMatch(/MediaBox:\s+0\.00\s+0\.00\s+1207\.56\s+640\.63/);
      expect(boxes.stdout).toMatch(/BleedBox:\s+28\.35\s+28\.35\s+1179\.21\s+612\.28/);
      expect(boxes.stdout).toMatch(/TrimBox:\s+36\.85\s+36\.85\s+1170\.71\s+603\.78/);
      const text = (await readFile(file)).toString("latin1");
      expect(text).toMatch(/\/OutputIntents \[ \d+ 0 R \]/);
      expect(text).toContain("/Width 2398 /Height 1217");
    }
  }

  it("leaves sheet 1 alone and nothing else when a shell export is cancelled in sheet 2", async () => {
    const folder = path.join(root, "cancelled");
    await pickFolder(folder);
    const result = await print(formats[0].options, "1", true);
    report.cancel = { code: result.error?.name, detail: result.error?.message };
    expect(result.error?.name).toBe("ExportCancelled");
    const sub = path.join(folder, `${BASE}_ban-in`);
    expect(await readdir(sub)).toEqual([`${BASE}_trang-01-02.jpg`]);
    await checkFile(path.join(sub, `${BASE}_trang-01-02.jpg`));
    expect(leftInTmp()).toEqual([]);
  }, 300_000);

  it("fails with a full disk, writing nothing half", async (context) => {
    const disk = await smallDisk(home);
    if (!disk) {
      context.skip();
      return;
    }
    if (disk.mounted) mounted = disk.folder;
    const small = disk.folder;
    const folder = path.join(small, `print-${Date.now()}`);
    await pickFolder(folder);
    const result = await print(formats[0].options, "1");
    report.fullDisk = { code: result.error?.code, detail: result.error?.detail };
    expect(result.error?.code).toBe("QMR-409");
    expect(result.error?.detail).toContain("ổ đĩa đã đầy");
    const sub = path.join(folder, `${BASE}_ban-in`);
    const left = existsSync(sub) ? await readdir(sub) : [];
    for (const name of left) {
      // Only whole sheets may stay: each must decode.
      expect(name.endsWith(".jpg"), name).toBe(true);
      await checkFile(path.join(sub, name));
    }
    expect(leftInTmp()).toEqual([]);
    await rm(folder, { recursive: true, force: true });
  }, 300_000);

  it("refuses to print from originals when one was deleted, naming it", async () => {
    await rm(path.join(photos, "p_b-orig.jpg"));
    const folder = path.join(root, "missing");
    await pickFolder(folder);
    const result = await print(formats[1].options, "1");
    report.missing = { code: result.error?.code, detail: result.error?.detail };
    expect(result.error?.code).toBe("QMR-408");
    expect(result.error?.detail).toContain("p_b.jpg");
    expect(leftInTmp()).toEqual([]);
  }, 300_000);
});
