// A 30 × 30 cm lay-flat album (3 mm bleed; four photo frames and a caption a spread) printed as 300 dpi JPEG sheets
// into a folder by the page's export wiring inside the release shell, as the app does it: the shell reads the
// originals ahead and decodes them, the page draws the bands and the shell compresses and writes them. The peer is
// ImageMagick's convert making each sheet from the same photos and rectangles (decoded at a reduced size where it
// can, covered, composited on white, quality 100 with 4:4:4, 300 dpi), one process a sheet. Figures: sheets a
// minute and the ratio (ours over the peer's; goal at least 1.5); the peak proportional memory (PSS) of the shell
// and of Chromium over their idle figure, sampled every 100 ms in an untimed export of the album before the timed
// one, and how far the last ten sheets' peak lies above the first ten's. Playwright sets the page up and is then
// disconnected: both exports run over a bare DevTools socket, as in the program's window, which nothing watches.
import { execFile, execFileSync } from "node:child_process";
import { createHash } from "node:crypto";
import { existsSync, readdirSync, readFileSync, statSync } from "node:fs";
import { chmod, mkdir, rm, writeFile } from "node:fs/promises";
import path from "node:path";
import { promisify } from "node:util";
import type { Page } from "playwright-core";
import type { Album, PhotoRef } from "../../packages/domain/src";
import { album as fixtureAlbum, pane, photoEl, spread, textEl } from "../../packages/domain/src/testing/album-fixture";
import { grainedPhoto } from "../../tests/e2e/support/generated-jpeg";
import { pageScript } from "../../tests/e2e/support/page-script";
import { startService } from "../../tests/e2e/support/service";
import { startWindowShell } from "../../tests/e2e/support/window-shell";
import { coveredPhotoArgs } from "../support/convert-sheet";
import { descendants, pss, pssOf } from "../support/process-memory";
import { openBarePage } from "./bare-page";
import { pageExportLines } from "./page-export";

const run = promisify(execFile);
const buildDir = path.resolve(process.argv[2] ?? "build/bench");
const SPREADS = Number(process.env.BENCH_PRINT_SPREADS ?? 40);
const PHOTOS = Number(process.env.BENCH_PRINT_PHOTOS ?? 12);
const MP = Number(process.env.BENCH_PRINT_MP ?? 24);
const DPI = 300;
const PAGE_MM = 300;
const BLEED_MM = 3;
const MIB = 1024 * 1024;

const mmToPx = (mm: number) => Math.round((mm / 25.4) * DPI);
const bleedPx = mmToPx(BLEED_MM);
const sheet = { width: mmToPx(2 * PAGE_MM + 2 * BLEED_MM), height: mmToPx(PAGE_MM + 2 * BLEED_MM) };
const spreadPx = { width: sheet.width - 2 * bleedPx, height: sheet.height - 2 * bleedPx };

/** Frames in percent of the spread: a large photo on the left page, three on the right, and a caption. */
const FRAMES = [
  { x: 3, y: 5, w: 44, h: 90 },
  { x: 52, y: 5, w: 21, h: 42 },
  { x: 76, y: 5, w: 21, h: 42 },
  { x: 52, y: 50, w: 45, h: 36 },
] as const;
const CAPTION = { x: 52, y: 88, w: 45, h: 8 };

const centred = { x: 50, y: 50, zoom: 1 };

const photoOf = (spread: number, frame: number) => (spread * FRAMES.length + frame) % PHOTOS;

function album(photos: PhotoRef[], count = SPREADS): Album {
  return fixtureAlbum({
    id: "bench-album",
    ownerId: "bench",
    name: "Album in thử",
    spec: { pageWidthMm: PAGE_MM, pageHeightMm: PAGE_MM, binding: "flat", bleedMm: BLEED_MM, safeMm: 5 },
    photos,
    spreads: Array.from({ length: count }, (_, k) =>
      spread(
        `s${k}`,
        pane(`p${k}`, "full", [
          ...FRAMES.map((box, j) => photoEl(`e${k}-${j}`, photos[photoOf(k, j)]!.id, 0, { ...box, crop: centred })),
          textEl(`c${k}`, {
            ...CAPTION,
            text: `Trang ${2 * k + 1} - ${2 * k + 2}`,
            font: "Lora",
            size: 4,
            color: "#333333",
            maskCrop: centred,
          }),
        ]),
      ),
    ),
  });
}

interface Sample {
  readonly shell: number;
  readonly chromium: number;
  readonly sheets: number;
}

async function peer(photoFiles: string[], out: string): Promise<number> {
  const start = process.hrtime.bigint();
  for (let k = 0; k < SPREADS; k++) {
    const args = ["-size", `${sheet.width}x${sheet.height}`, "xc:white"];
    FRAMES.forEach((box, j) => {
      const x = Math.round(bleedPx + (box.x / 100) * spreadPx.width);
      const y = Math.round(bleedPx + (box.y / 100) * spreadPx.height);
      const w = Math.round((box.w / 100) * spreadPx.width);
      const h = Math.round((box.h / 100) * spreadPx.height);
      args.push(...coveredPhotoArgs(photoFiles[photoOf(k, j)]!, { x, y, w, h }));
    });
    args.push(
      "-quality",
      "100",
      "-sampling-factor",
      "1x1",
      "-units",
      "PixelsPerInch",
      "-density",
      String(DPI),
      path.join(out, `sheet-${String(k + 1).padStart(2, "0")}.jpg`),
    );
    await run("convert", args, { maxBuffer: 16 * MIB });
  }
  return Number(process.hrtime.bigint() - start) / 1e9;
}

async function main(): Promise<void> {
  const program = path.join(buildDir, "quilmora");
  if (!existsSync(program)) throw new Error(`${program} is missing: build the bench folder first (make bench)`);
  const folder = path.join(buildDir, "print-export");
  const photosDir = path.join(folder, "photos");
  await mkdir(photosDir, { recursive: true });
  const width = Math.round(Math.sqrt((MP * 1e6 * 3) / 2));
  const height = Math.round((width * 2) / 3);
  const photoFiles: string[] = [];
  for (let k = 0; k < PHOTOS; k++) {
    const file = path.join(photosDir, `photo-${k + 1}-${width}x${height}.jpg`);
    if (!existsSync(file)) await grainedPhoto(file, width, height, k + 1, k + 1);
    photoFiles.push(file);
  }
  const ids = photoFiles.map(
    (file) => `p_${createHash("sha256").update(readFileSync(file)).digest("hex").slice(0, 24)}`,
  );
  const photos: PhotoRef[] = ids.map((id, k) => ({
    id,
    width,
    height,
    takenAt: 1_700_000_000_000,
    name: path.basename(photoFiles[k]!),
  }));

  // The shell's ledger links every photo to its file, as an import would have.
  const home = path.join(folder, "home");
  await rm(home, { recursive: true, force: true });
  const data = path.join(home, "local", "com.quilmora.desktop");
  await mkdir(data, { recursive: true });
  const ledger = Object.fromEntries(
    ids.map((id, k) => [
      id,
      { path: photoFiles[k], mode: "link", name: photos[k]!.name, size: statSync(photoFiles[k]!).size, mtime: 0 },
    ]),
  );
  await writeFile(path.join(data, "photos.json"), JSON.stringify(ledger));
  const bin = path.join(home, "bin");
  await mkdir(bin, { recursive: true });
  const out = path.join(folder, "ours");
  await rm(out, { recursive: true, force: true });
  await mkdir(out, { recursive: true });
  await writeFile(path.join(bin, "zenity"), `#!/bin/sh\necho '${out}'\n`);
  await chmod(path.join(bin, "zenity"), 0o755);

  const service = await startService();
  const shell = await startWindowShell({ home, program, env: { QUILMORA_API_BASE: service.base } });
  try {
    const page = shell.page;
    const watch = (watched: Page) =>
      watched.on("console", (message) => {
        if (message.type() !== "error" && message.type() !== "warning") return;
        const at = message.location().url;
        console.error(`page: ${message.text()}${at ? ` (${at})` : ""}`);
      });
    watch(page);
    await page.locator("h1", { hasText: "Đăng nhập Quilmora" }).waitFor({ timeout: 30_000 });
    const bundled = await pageScript("tests/e2e/support/print-export-page.ts", {
      minify: true,
      define: { "import.meta.url": JSON.stringify(`${new URL(page.url()).origin}/__bench/worker/`) },
    });
    const assets = path.join("apps/web/dist/assets");
    // The page's built worker of the name the bundle's worker address ends in.
    const workerText = (url: string) => {
      const name = path.basename(url.split("?")[0]!).replace(/\.ts$/, "");
      const file = readdirSync(assets).find((entry) => entry.startsWith(`${name}-`) && entry.endsWith(".js"));
      if (!file) throw new Error(`no ${name} in apps/web/dist/assets: build the page first`);
      return readFileSync(path.join(assets, file), "utf8");
    };
    workerText("encode-worker.ts");
    // Only the workers' addresses are intercepted: a page route would pause every request of the page, band
    // bodies included, and pass it through the DevTools protocol, which then costs more than the export itself.
    const devtools = await page.context().newCDPSession(page);
    devtools.on("Fetch.requestPaused", (event) => {
      void devtools.send("Fetch.fulfillRequest", {
        requestId: event.requestId,
        responseCode: 200,
        responseHeaders: [{ name: "Content-Type", value: "text/javascript" }],
        body: Buffer.from(workerText(event.request.url)).toString("base64"),
      });
    });
    await devtools.send("Fetch.enable", { patterns: [{ urlPattern: "*/__bench/worker/*", requestStage: "Request" }] });
    await page.evaluate(bundled);
    await page.evaluate(
      (value) =>
        (window as unknown as { qmrPrint: { setup(a: unknown, o: unknown): unknown } }).qmrPrint.setup(value, {
          shellDecoder: true,
        }),
      album(photos),
    );
    const origin = new URL(page.url()).origin;
    await shell.browser.close();
    const bare = await openBarePage(shell.devtoolsPort, origin, { pattern: "*/__bench/worker/*", body: workerText });

    const browserPids = () => descendants(shell.pid);
    const idle = { shell: 0, chromium: 0 };
    for (let k = 0; k < 10; k++) {
      idle.shell = Math.max(idle.shell, pss(shell.pid));
      idle.chromium = Math.max(idle.chromium, pssOf(browserPids()));
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    const sheetsWritten = () => {
      const sub = readdirSync(out).find((name) => name.endsWith("_ban-in"));
      return sub ? readdirSync(path.join(out, sub)).filter((name) => name.endsWith(".jpg")).length : 0;
    };
    const exportAll = async () => {
      await rm(out, { recursive: true, force: true });
      await mkdir(out, { recursive: true });
      const result = await bare.evaluate<{ error?: unknown; shellSheets?: number }>(
        `qmrPrint.run(${JSON.stringify({
          options: { format: { kind: "jpg" }, dpi: 300, withBleed: true, colorSpace: "srgb" },
          nativeExport: "1",
        })})`,
      );
      if (result.error) throw new Error(`the export failed: ${JSON.stringify(result.error)}`);
      if (!result.shellSheets) throw new Error("the sheets did not go through the shell");
      if (sheetsWritten() !== SPREADS) throw new Error(`${sheetsWritten()} sheets written of ${SPREADS}`);
    };
    // Reading a process's PSS costs the kernel a walk of its page tables, in the reader's time: every 100 ms over
    // Chromium's processes it took about half of one of the two cores the benchmark runs on, and only while ours
    // ran. Memory is therefore taken in a first export of its own, untimed, as from a fresh start; the timed export
    // follows it.
    const samples: Sample[] = [];
    const sampler = setInterval(() => {
      samples.push({
        shell: pss(shell.pid),
        chromium: pssOf(browserPids()),
        sheets: sheetsWritten(),
      });
    }, 100);
    try {
      await exportAll();
    } finally {
      clearInterval(sampler);
    }

    // The page's timing probe: where the page's side of the run went.
    await bare.evaluate(`localStorage.setItem("qmr.debugExport", "1")`);
    const start = process.hrtime.bigint();
    await exportAll();
    const oursSeconds = Number(process.hrtime.bigint() - start) / 1e9;
    const timing = await bare.evaluate<unknown>(`window.qmrExportTiming ?? {}`);
    bare.close();

    const peerOut = path.join(folder, "peer");
    await rm(peerOut, { recursive: true, force: true });
    await mkdir(peerOut, { recursive: true });
    const peerSeconds = await peer(photoFiles, peerOut);

    const peak = (key: "shell" | "chromium", from = 0, to = Infinity) =>
      Math.max(0, ...samples.filter((s) => s.sheets >= from && s.sheets < to).map((s) => s[key]));
    const window = Math.min(10, Math.floor(SPREADS / 2));
    const mb = (bytes: number) => `${(bytes / MIB).toFixed(0)} MB`;
    const oursRate = (SPREADS / oursSeconds) * 60;
    const peerRate = (SPREADS / peerSeconds) * 60;
    console.log(
      `print export: ${SPREADS} sheets of ${sheet.width} x ${sheet.height} px (JPEG, 300 dpi) from ${PHOTOS} photos of ${width} x ${height}`,
    );
    console.log(
      `  sheets/min: ours ${oursRate.toFixed(1)} (${oursSeconds.toFixed(1)} s), convert ${peerRate.toFixed(1)} (${peerSeconds.toFixed(1)} s), ratio ${(oursRate / peerRate).toFixed(2)} (goal >= 1.5)`,
    );
    console.log(`  page steps (ms): ${JSON.stringify(timing)}`);
    for (const [key, goal] of [
      ["chromium", "<= 768 MB"],
      ["shell", "<= 256 MB plus read-ahead"],
    ] as const) {
      const first = peak(key, 0, window);
      const last = peak(key, SPREADS - window, Infinity);
      console.log(
        `  ${key} PSS: idle ${mb(idle[key])}, peak ${mb(peak(key))}, peak over idle ${mb(peak(key) - idle[key])} (goal ${goal}); ` +
          `first ${window} sheets ${mb(first)}, last ${window} ${mb(last)}, growth ${mb(last - first)} (goal <= 64 MB)`,
      );
    }
    await pageExportLines({
      shell,
      origin,
      watch,
      service,
      album: (count) => album(photos, count),
      spreads: SPREADS,
      out,
      wiringRate: oursRate,
    });
  } finally {
    await shell.stop({ keepFolders: true });
    await service.stop();
  }
  execFileSync("rm", ["-rf", path.join(folder, "ours"), path.join(folder, "peer"), path.join(folder, "home")]);
}

main().catch((error: unknown) => {
  console.error(error);
  process.exit(1);
});
