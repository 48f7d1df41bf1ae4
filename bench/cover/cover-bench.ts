// "Cưới An & Minh" (30 × 30 cm lay-flat, 3 mm bleed, ten spreads) with the default cover, wrap 15 and the automatic
// spine, exported as one PDF at BENCH_COVER_DPI (300) by the page's export wiring inside the release shell. The peer
// is ImageMagick's convert placing the same photos, covered, in the same frames on a white sheet of that size and
// writing it as a JPEG PDF. Figures: seconds for each and the ratio (ours over the peer's). Then `buildCoverPane` of
// all 100 templates for a 200-photo album in Node: milliseconds per template (goal under 8).
import { execFile } from "node:child_process";
import { existsSync, readdirSync, readFileSync } from "node:fs";
import { chmod, mkdir, readFile, rm, writeFile } from "node:fs/promises";
import path from "node:path";
import { performance } from "node:perf_hooks";
import { promisify } from "node:util";
import {
  applyCoverTemplate,
  buildCoverPane,
  coverView,
  currentCoverBasis,
  updateCoverSettings,
  type Album,
  type PhotoElement,
  type PhotoRef,
} from "../../packages/domain/src";
import { album as fixtureAlbum, pane, photo, spread } from "../../packages/domain/src/testing/album-fixture";
import { COVER_TEMPLATES, defaultCoverTemplate } from "../../packages/library/src";
import { writeJpeg } from "../../tests/e2e/support/generated-jpeg";
import { pageScript } from "../../tests/e2e/support/page-script";
import { startService } from "../../tests/e2e/support/service";
import { startWindowShell } from "../../tests/e2e/support/window-shell";
import { coveredPhotoArgs } from "../support/convert-sheet";

const run = promisify(execFile);
const buildDir = path.resolve(process.argv[2] ?? "build/bench");
const DPI = Number(process.env.BENCH_COVER_DPI ?? 300);
const PAGE_MM = 300;
const BLEED_MM = 3;
const MIB = 1024 * 1024;
const ROUTE = "/__cover-test/";

function albumOf(photos: readonly PhotoRef[], spreads = 10): Album {
  return fixtureAlbum({
    id: "bench-cover",
    ownerId: "bench",
    name: "Cưới An & Minh",
    spec: { pageWidthMm: PAGE_MM, pageHeightMm: PAGE_MM, binding: "flat", bleedMm: BLEED_MM, safeMm: 5 },
    photos,
    spreads: Array.from({ length: spreads }, (_, k) => spread(`s${k}`, pane(`s${k}f`, "full"))),
    vars: { brideName: "An", groomName: "Minh", weddingDate: "20/10/2026" },
  });
}

function withCover(album: Album): Album {
  let next = 0;
  return updateCoverSettings(
    applyCoverTemplate(album, defaultCoverTemplate(), () => `c${(next += 1)}`),
    { wrapMm: 15 },
  );
}

/** Gradients with seeded grain, and the 1600 preview import makes. */
async function makePhoto(folder: string, id: string, width: number, height: number, seed: number): Promise<void> {
  const original = path.join(folder, `${id}-orig.jpg`);
  if (existsSync(original)) return;
  let state = seed;
  await writeJpeg(original, width, height, (_, x, y) => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return [(x * 255) / width + (state >>> 28), (y * 255) / height, (seed * 40 + ((x + y) >> 4)) & 255];
  });
  await run("vips", ["thumbnail", original, path.join(folder, `${id}-1600.jpg`), "1600"]);
}

/** convert's sheet: white, every photo frame covered by its photo, as a JPEG PDF of the sheet's size with bleed. */
async function peer(album: Album, folder: string, out: string): Promise<number> {
  const view = coverView(album)!;
  const widthMm = 2 * view.spec.pageWidthMm + 2 * BLEED_MM;
  const heightMm = view.spec.pageHeightMm + 2 * BLEED_MM;
  const px = (mm: number) => Math.round((mm / 25.4) * DPI);
  const args = ["-size", `${px(widthMm)}x${px(heightMm)}`, "xc:white"];
  const frames = view.spreads[0]!.panes[0]!.elements.filter(
    (element): element is PhotoElement => element.type === "photo" && element.photoId !== null,
  );
  for (const frame of frames) {
    const w = px((frame.w / 100) * 2 * view.spec.pageWidthMm);
    const h = px((frame.h / 100) * view.spec.pageHeightMm);
    const x = px(BLEED_MM + (frame.x / 100) * 2 * view.spec.pageWidthMm);
    const y = px(BLEED_MM + (frame.y / 100) * view.spec.pageHeightMm);
    args.push(...coveredPhotoArgs(path.join(folder, `${frame.photoId}-orig.jpg`), { x, y, w, h }));
  }
  const jpeg = `${out}.jpg`;
  args.push("-units", "PixelsPerInch", "-density", String(DPI), "-quality", "92", jpeg);
  const start = performance.now();
  await run("convert", args, { maxBuffer: 16 * MIB });
  // Debian's ImageMagick policy refuses to write PDF: the JPEG goes into a one-page PDF here instead.
  await writeFile(out, jpegPdf(await readFile(jpeg), px(widthMm), px(heightMm), widthMm, heightMm));
  const seconds = (performance.now() - start) / 1000;
  await rm(jpeg);
  return seconds;
}

/** A one-page PDF of the given size in mm showing the JPEG over the whole page. */
function jpegPdf(jpeg: Buffer, widthPx: number, heightPx: number, widthMm: number, heightMm: number): Buffer {
  const pt = (mm: number) => ((mm / 25.4) * 72).toFixed(2);
  const content = `q ${pt(widthMm)} 0 0 ${pt(heightMm)} 0 0 cm /Im0 Do Q`;
  const parts: Buffer[] = [];
  const offsets: number[] = [];
  let length = 0;
  const push = (chunk: string | Buffer) => {
    const bytes = typeof chunk === "string" ? Buffer.from(chunk, "latin1") : chunk;
    parts.push(bytes);
    length += bytes.length;
  };
  const object = (body: string | Buffer[], n: number) => {
    offsets[n] = length;
    push(`${n} 0 obj\n`);
    if (typeof body === "string") push(body);
    else body.forEach(push);
    push("\nendobj\n");
  };
  push("%PDF-1.4\n");
  object("<< /Type /Catalog /Pages 2 0 R >>", 1);
  object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>", 2);
  object(
    `<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ${pt(widthMm)} ${pt(heightMm)}] ` +
      "/Resources << /XObject << /Im0 4 0 R >> >> /Contents 5 0 R >>",
    3,
  );
  object(
    [
      Buffer.from(
        `<< /Type /XObject /Subtype /Image /Width ${widthPx} /Height ${heightPx} /ColorSpace /DeviceRGB ` +
          `/BitsPerComponent 8 /Filter /DCTDecode /Length ${jpeg.length} >>\nstream\n`,
        "latin1",
      ),
      jpeg,
      Buffer.from("\nendstream", "latin1"),
    ],
    4,
  );
  object(`<< /Length ${content.length} >>\nstream\n${content}\nendstream`, 5);
  const xref = length;
  push(`xref\n0 6\n0000000000 65535 f \n`);
  for (let n = 1; n <= 5; n++) push(`${String(offsets[n]).padStart(10, "0")} 00000 n \n`);
  push(`trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`);
  return Buffer.concat(parts);
}

async function exportFigures(): Promise<void> {
  const program = path.join(buildDir, "quilmora");
  if (!existsSync(program)) throw new Error(`${program} is missing: build the bench folder first (make bench)`);
  const folder = path.join(buildDir, "cover");
  const photosDir = path.join(folder, "photos");
  await mkdir(photosDir, { recursive: true });
  const photos = [
    photo("p1", { width: 6000, height: 4000 }),
    photo("p2", { width: 4000, height: 6000 }),
    photo("p3", { width: 6000, height: 4000 }),
  ];
  for (const [k, { id, width, height }] of photos.entries()) await makePhoto(photosDir, id, width, height, k + 1);
  const album = withCover(albumOf(photos));

  const home = path.join(folder, "home");
  await rm(home, { recursive: true, force: true });
  await mkdir(path.join(home, "bin"), { recursive: true });
  await writeFile(path.join(home, "bin", "zenity"), `#!/bin/sh\necho '${folder}'\n`);
  await chmod(path.join(home, "bin", "zenity"), 0o755);
  const service = await startService();
  const shell = await startWindowShell({ home, program, env: { QUILMORA_API_BASE: service.base } });
  try {
    const page = shell.page;
    await page.locator("h1", { hasText: "Đăng nhập Quilmora" }).waitFor({ timeout: 30_000 });
    const origin = new URL(page.url()).origin;
    const assets = "apps/web/dist/assets";
    const worker = readdirSync(assets).find((name) => name.startsWith("encode-worker-") && name.endsWith(".js"));
    if (!worker) throw new Error("no encode worker in apps/web/dist/assets: build the page first");
    // Only the test's own addresses are intercepted, through the DevTools protocol: a page route would pause every
    // request of the page, band bodies included.
    const devtools = await page.context().newCDPSession(page);
    devtools.on("Fetch.requestPaused", (event: { requestId: string; request: { url: string } }) => {
      const name = path.basename(new URL(event.request.url).pathname);
      const isWorker = event.request.url.includes(`${ROUTE}worker/`);
      // The built worker the bundle's address names (the build adds a hash to the script's name).
      const built = readdirSync(assets).find((entry) => entry.startsWith(`${name.replace(/\.ts$/, "")}-`));
      const file = isWorker ? path.join(assets, built ?? worker) : path.join(photosDir, name);
      void devtools.send("Fetch.fulfillRequest", {
        requestId: event.requestId,
        responseCode: existsSync(file) ? 200 : 404,
        responseHeaders: [{ name: "Content-Type", value: isWorker ? "text/javascript" : "image/jpeg" }],
        body: existsSync(file) ? readFileSync(file).toString("base64") : "",
      });
    });
    await devtools.send("Fetch.enable", { patterns: [{ urlPattern: `*${ROUTE}*`, requestStage: "Request" }] });
    const bundled = await pageScript("tests/e2e/support/cover-export-page.ts", {
      minify: true,
      define: { "import.meta.url": JSON.stringify(`${origin}${ROUTE}worker/`) },
    });
    await page.evaluate(bundled);
    // The page's timing probe: where the page's side of the run went.
    await page.evaluate(() => localStorage.setItem("qmr.debugExport", "1"));
    const result = (await page.evaluate(
      (args) => (window as unknown as { qmrCover: { run(a: unknown): Promise<unknown> } }).qmrCover.run(args),
      {
        album,
        options: { format: { kind: "pdf", images: "jpeg" }, dpi: DPI, withBleed: true, colorSpace: "srgb" },
        parts: false,
      },
    )) as { seconds?: number; saved?: { base64: string }; error?: unknown };
    if (result.error || !result.saved || result.seconds === undefined)
      throw new Error(`the export failed: ${JSON.stringify(result.error)}`);
    const timing = await page.evaluate(() => (window as { qmrExportTiming?: unknown }).qmrExportTiming ?? {});
    const ours = path.join(folder, "ours.pdf");
    await writeFile(ours, Buffer.from(result.saved.base64, "base64"));
    const peerSeconds = await peer(album, photosDir, path.join(folder, "peer.pdf"));
    const ratio = result.seconds / peerSeconds;
    console.log(`cover export: 650 x 336 mm sheet with bleed, PDF at ${DPI} dpi, 3 photos of 24 MP`);
    console.log(
      `  seconds: ours ${result.seconds.toFixed(2)}, convert ${peerSeconds.toFixed(2)}, ratio ${ratio.toFixed(2)} (ours / convert)`,
    );
    console.log(`  page steps (ms): ${JSON.stringify(timing)}`);
  } finally {
    await shell.stop();
    await service.stop();
    await rm(home, { recursive: true, force: true });
  }
}

function templateFigures(): void {
  const photos: PhotoRef[] = Array.from({ length: 200 }, (_, k) => ({
    id: `p${k}`,
    width: k % 3 === 2 ? 4000 : 6000,
    height: k % 3 === 2 ? 6000 : 4000,
    takenAt: 1_700_000_000_000 + k,
    name: `IMG_${k}.jpg`,
    ...(k % 5 === 0
      ? {
          analysis: {
            v: 1,
            hash: (k * 7919).toString(16).padStart(16, "0"),
            sharp: 1,
            faces: [{ x: 0.4, y: 0.3, w: 0.1, h: 0.15, s: 0.9 }],
          },
        }
      : {}),
  }));
  const album = withCover(albumOf(photos, 40));
  const basis = currentCoverBasis(album, album.cover!);
  let id = 0;
  const newId = () => `b${(id += 1)}`;
  // The first round fills the similar-photo cache, as the browser's first previews do.
  for (const template of COVER_TEMPLATES) buildCoverPane(album, template, basis, newId);
  const times: number[] = [];
  for (let round = 0; round < 3; round++) {
    for (const template of COVER_TEMPLATES) {
      const start = performance.now();
      buildCoverPane(album, template, basis, newId);
      times.push(performance.now() - start);
    }
  }
  times.sort((a, b) => a - b);
  const mean = times.reduce((sum, t) => sum + t, 0) / times.length;
  console.log(`cover templates: buildCoverPane for a 200-photo album, ${COVER_TEMPLATES.length} templates x 3 rounds`);
  console.log(
    `  ms per template: mean ${mean.toFixed(2)}, median ${times[times.length >> 1]!.toFixed(2)}, max ${times.at(-1)!.toFixed(2)} (goal < 8)`,
  );
}

async function main(): Promise<void> {
  templateFigures();
  await exportFigures();
}

main().catch((error: unknown) => {
  console.error(error);
  process.exit(1);
});
