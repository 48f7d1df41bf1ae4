// The page-flip video benchmark's driver: a lay-flat album of BENCH_VIDEO_SPREADS spreads with a photo cover made
// into a vertical video in headless Chromium on the shell's page, against ffmpeg's libx264 encoding the same frames.
import { execFileSync } from "node:child_process";
import { appendFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import type { Album } from "../../packages/domain/src";
import { album as fixtureAlbum, pane, photoEl, spread } from "../../packages/domain/src/testing/album-fixture";
import { launchChromium } from "../../tests/e2e/support/browser";
import { addOriginScript, pageScript } from "../../tests/e2e/support/page-script";
import { NO_SERVICE, startShell } from "../../tests/e2e/support/shell";
import { previewPhotos } from "../support/preview-photos";
import { descendants, processName, pssOf } from "../support/process-memory";
import type * as BenchPage from "./bench-page";

const SPREADS = Math.max(1, Number(process.env.BENCH_VIDEO_SPREADS ?? 30));
const PAGE_MM = 200;
const SIZE = { width: 1080, height: 1920 };
const PSS_GOAL = 512 * 1024 * 1024;
const work = path.resolve(process.argv[2] ?? "build/bench/flip-video");
const here = fileURLToPath(new URL(".", import.meta.url));

const photos = previewPhotos(work, SPREADS + 1);
const photoIds = photos.ids;

/** One photo over the whole of a full pane. */
const fullPane = (id: string, frameId: string, photoId: string) =>
  pane(id, "full", [photoEl(frameId, photoId, 0, { x: 0, y: 0, w: 100, h: 100, crop: { x: 50, y: 50, zoom: 1 } })]);

/** One full-bleed photo a spread; the cover one photo over the whole sheet. */
function album(count: number): Album {
  return fixtureAlbum({
    id: "bench-video-album",
    ownerId: "bench",
    name: "Album video thử",
    spec: { pageWidthMm: PAGE_MM, pageHeightMm: PAGE_MM, binding: "flat", bleedMm: 3, safeMm: 5 },
    photos: photos.refs,
    spreads: Array.from({ length: count }, (_, k) => spread(`s${k}`, fullPane(`p${k}`, `e${k}`, photoIds[k + 1]!))),
    cover: {
      kind: "photo",
      spread: spread("cv", fullPane("cvp", "cv-photo", photoIds[0]!)),
      spineMm: 7,
      leafThicknessMm: 1,
      wrapMm: 15,
      basis: { pageWidthMm: PAGE_MM, pageHeightMm: PAGE_MM, spineMm: 7, wrapMm: 15 },
    },
  });
}

/** Every Chromium process started by this driver. */
const browserPss = (): number => pssOf(descendants(process.pid).filter((pid) => processName(pid).includes("chrom")));

/** The peer: libx264 on our frames, decoded to raw YUV first so that only the encoder is timed. */
function peerFps(ours: string): { fps: number; frames: number } {
  const raw = path.join(work, "frames.yuv");
  try {
    execFileSync("ffmpeg", ["-v", "error", "-y", "-i", ours, "-an", "-f", "rawvideo", "-pix_fmt", "yuv420p", raw]);
    const frames = statSync(raw).size / ((SIZE.width * SIZE.height * 3) / 2);
    const start = process.hrtime.bigint();
    execFileSync("ffmpeg", [
      "-v",
      "error",
      "-y",
      "-f",
      "rawvideo",
      "-pix_fmt",
      "yuv420p",
      "-s",
      `${SIZE.width}x${SIZE.height}`,
      "-r",
      "30",
      "-i",
      raw,
      "-c:v",
      "libx264",
      "-preset",
      "veryfast",
      "-b:v",
      "6M",
      path.join(work, "peer.mp4"),
    ]);
    return { fps: frames / (Number(process.hrtime.bigint() - start) / 1e9), frames };
  } finally {
    rmSync(raw, { force: true });
  }
}

await photos.make();
const shell = await startShell({ env: { QUILMORA_API_BASE: NO_SERVICE } });
const browser = await launchChromium();
try {
  const script = await pageScript(path.join(here, "bench-page.ts"), { globalName: "B", target: "es2022" });
  const page = await browser.newPage();
  await page.goto(shell.address);
  await photos.serve(page, shell.origin);
  await addOriginScript(page, shell.origin, "/__bench/page.js", script);
  await page.evaluate(`B.load(${JSON.stringify(photoIds)})`);
  // The code and the encoder warm up on a short video first.
  await page.evaluate(`B.make(${JSON.stringify(album(1))})`);

  const idle = browserPss();
  let peak = idle;
  const sampler = setInterval(() => (peak = Math.max(peak, browserPss())), 200);
  const made = (await page.evaluate(`B.make(${JSON.stringify(album(SPREADS))})`)) as BenchPage.Made;
  clearInterval(sampler);
  const ours = path.join(work, "ours.mp4");
  writeFileSync(ours, "");
  const step = 8 << 20;
  for (let at = 0; at < made.bytes; at += step) {
    appendFileSync(ours, Buffer.from((await page.evaluate(`B.slice(${at}, ${at + step})`)) as string, "base64"));
  }
  const oursFps = made.frames / made.seconds;
  const peer = peerFps(ours);
  if (peer.frames !== made.frames) throw new Error(`${peer.frames} frames decoded of ${made.frames}`);
  const growth = peak - idle;
  console.log(
    `page-flip video of ${SPREADS} spreads and a cover (${made.frames} frames, 1080 × 1920, ` +
      `${(made.bytes / 1e6).toFixed(1)} MB)   ours ${oursFps.toFixed(1)} frames/s   ffmpeg libx264 veryfast ` +
      `${peer.fps.toFixed(1)} frames/s   ratio ${(oursFps / peer.fps).toFixed(2)} (goal >= 0.3)`,
  );
  console.log(
    `browser peak PSS growth ${(growth / 1048576).toFixed(0)} MB (goal < 512 MB)${growth < PSS_GOAL ? "" : "  OVER"}`,
  );
} finally {
  await browser.close();
  const code = await shell.stop();
  if (code !== 0) console.error(shell.output());
  if (!process.env.BENCH_KEEP) rmSync(path.join(work, "peer.mp4"), { force: true });
}
