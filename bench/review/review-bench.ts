// The review benchmark's driver: a lay-flat album of BENCH_REVIEW_SPREADS spreads with four photos each made into a
// client review file in headless Chromium on the shell's page, plain and with the tiled studio logo, against
// ImageMagick's convert making the same 1800 px spread JPEGs and base64 putting them into one HTML file.
import { execFileSync } from "node:child_process";
import { mkdirSync, rmSync, statSync, writeFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import type { Album } from "../../packages/domain/src";
import { album as fixtureAlbum, pane, photoEl, spread } from "../../packages/domain/src/testing/album-fixture";
import { launchChromium } from "../../tests/e2e/support/browser";
import { addOriginScript, pageScript } from "../../tests/e2e/support/page-script";
import { NO_SERVICE, startShell } from "../../tests/e2e/support/shell";
import { previewPhotos } from "../support/preview-photos";
import { requireTools } from "../support/tools";
import type * as BenchPage from "./bench-page";

const SPREADS = Math.max(1, Number(process.env.BENCH_REVIEW_SPREADS ?? 30));
const RUNS = Math.max(1, Number(process.env.BENCH_REVIEW_RUNS ?? 2));
const PAGE_MM = 300;
/** The review image of a 600 × 300 mm spread at 150 dpi, brought to 1800 px wide. */
const SPREAD_PX = { width: 1800, height: 900 };
const QUALITY = 82;
/** Frames in percent of the spread: a large photo on the left page, three on the right. */
const FRAMES = [
  { x: 3, y: 5, w: 44, h: 90 },
  { x: 52, y: 5, w: 21, h: 42 },
  { x: 76, y: 5, w: 21, h: 42 },
  { x: 52, y: 50, w: 45, h: 45 },
] as const;
const work = path.resolve(process.argv[2] ?? "build/bench/review");
const here = fileURLToPath(new URL(".", import.meta.url));

requireTools(["convert", "base64", "cjpeg"]);

const photos = previewPhotos(work, SPREADS * FRAMES.length);
const photoIds = photos.ids;

function album(count: number): Album {
  return fixtureAlbum({
    id: "bench-review-album",
    ownerId: "bench",
    name: "Album duyệt thử",
    spec: { pageWidthMm: PAGE_MM, pageHeightMm: PAGE_MM, binding: "flat", bleedMm: 3, safeMm: 5 },
    photos: photos.refs,
    spreads: Array.from({ length: count }, (_, k) =>
      spread(
        `s${k}`,
        pane(
          `p${k}`,
          "full",
          FRAMES.map((box, j) =>
            photoEl(`e${k}-${j}`, photoIds[k * FRAMES.length + j]!, 0, { ...box, crop: { x: 50, y: 50, zoom: 1 } }),
          ),
        ),
      ),
    ),
  });
}

/** The peer: one convert a spread (photos cover-resized into their frames on white), then base64 into one HTML. */
function peerScript(): string {
  const px = (percent: number, side: number) => Math.round((percent / 100) * side);
  const lines = ["set -e", `cd "${path.join(work, "peer")}"`];
  for (let k = 0; k < SPREADS; k++) {
    const layers = FRAMES.map((box, j) => {
      const w = px(box.w, SPREAD_PX.width);
      const h = px(box.h, SPREAD_PX.height);
      const input = photos.file(photoIds[k * FRAMES.length + j]!);
      return (
        `\\( -define jpeg:size=${2 * w}x${2 * h} "${input}" -resize ${w}x${h}^ -gravity center -extent ${w}x${h} ` +
        `+repage \\) -gravity northwest -geometry +${px(box.x, SPREAD_PX.width)}+${px(box.y, SPREAD_PX.height)} -composite`
      );
    });
    const size = `${SPREAD_PX.width}x${SPREAD_PX.height}`;
    const out = `spread-${String(k).padStart(3, "0")}.jpg`;
    lines.push(`convert -respect-parentheses -size ${size} xc:white ${layers.join(" ")} -quality ${QUALITY} ${out}`);
  }
  lines.push(
    "{ printf '<!DOCTYPE html><html><body>'",
    `  for f in spread-*.jpg; do printf '<img src="data:image/jpeg;base64,'; base64 -w0 "$f"; printf '">'; done`,
    "  printf '</body></html>'; } > review.html",
  );
  return lines.join("\n");
}

function peerSeconds(): number {
  const folder = path.join(work, "peer");
  rmSync(folder, { recursive: true, force: true });
  mkdirSync(folder, { recursive: true });
  const script = path.join(work, "peer.sh");
  writeFileSync(script, peerScript());
  const start = process.hrtime.bigint();
  execFileSync("bash", [script], { stdio: ["ignore", "ignore", "pipe"] });
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  if (statSync(path.join(folder, "review.html")).size < SPREADS * 10_000)
    throw new Error("the peer's file is too small");
  return seconds;
}

await photos.make();
const shell = await startShell({ env: { QUILMORA_API_BASE: NO_SERVICE } });
const bundle = (entry: string, globalName?: string) =>
  pageScript(entry, {
    globalName,
    target: "es2022",
    // Workers are found beside the page script, where the routes below serve them.
    define: { "import.meta.url": JSON.stringify(`${shell.origin}/__bench/page.js`) },
  });
const browser = await launchChromium();
try {
  const script = await bundle(path.join(here, "bench-page.ts"), "B");
  const jpegWorker = await bundle(path.join(here, "../../apps/web/src/infrastructure/export/jpeg-blob-worker.ts"));
  const page = await browser.newPage();
  await page.goto(shell.address);
  await page.route(`${shell.origin}/__bench/jpeg-blob-worker.ts`, (route) =>
    route.fulfill({ body: jpegWorker, contentType: "text/javascript" }),
  );
  await photos.serve(page, shell.origin);
  await addOriginScript(page, shell.origin, "/__bench/page.js", script);
  await page.evaluate(`B.load(${JSON.stringify(photoIds)})`);

  const make = async (value: Album, marked: boolean) => {
    const made = (await page.evaluate(`B.make(${JSON.stringify(value)}, ${marked})`)) as BenchPage.Made;
    if (made.images !== value.spreads.length) throw new Error(`${made.images} images for ${value.spreads.length}`);
    return made;
  };
  // The worker and the code warm up on a short album first.
  await make(album(Math.min(2, SPREADS)), true);

  const full = album(SPREADS);
  let plain = 0;
  let marked = 0;
  let peer = 0;
  let bytes = 0;
  for (let round = 0; round < RUNS; round++) {
    const without = await make(full, false);
    bytes = without.bytes;
    plain = Math.max(plain, SPREADS / without.seconds);
    const withLogo = await make(full, true);
    if (withLogo.bytes === without.bytes) throw new Error("the tiled logo left the review images unchanged");
    marked = Math.max(marked, SPREADS / withLogo.seconds);
    if (process.env.BENCH_KEEP)
      writeFileSync(path.join(work, "marked.html"), (await page.evaluate("B.lastFile()")) as string);
    peer = Math.max(peer, SPREADS / peerSeconds());
  }

  const rate = (value: number) => `${value.toFixed(2).padStart(6)} spreads/s`;
  console.log(
    `review file of ${SPREADS} spreads (4 photos each, ${(bytes / 1e6).toFixed(1)} MB)   ours ${rate(plain)}   ` +
      `convert + base64 ${rate(peer)}   ratio ${(plain / peer).toFixed(2)} (goal >= 1)`,
  );
  console.log(
    `the same with the tiled logo                          ours ${rate(marked)}   without it ${rate(plain)}   ` +
      `ratio ${(marked / plain).toFixed(2)} (goal >= 0.85)`,
  );
} finally {
  await browser.close();
  const code = await shell.stop();
  if (code !== 0) console.error(shell.output());
  if (!process.env.BENCH_KEEP) rmSync(path.join(work, "peer"), { recursive: true, force: true });
}
