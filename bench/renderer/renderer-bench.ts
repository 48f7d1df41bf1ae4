// Prints our figure, the peers' and the ratios (ours / peer; above 1 means we are faster). Each figure is the
// median of RUNS rounds in which the three sides take turns, with the slowest and fastest run in brackets.
// All sides start from the same twelve JPEG files: ours fetches them from a local server into headless Chromium,
// the peers read them from disk; the peers write the sheet as raw RGB, ours reads every band back.
import { existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import type { AddressInfo } from "node:net";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import type { Spread } from "@quilmora/domain";
import { pane as fixturePane, photoEl } from "../../packages/domain/src/testing/album-fixture";
import { launchChromium } from "../../packages/renderer/browser-tests/support";
import { bleedBox, canvasSize, elementBox, paneBox } from "../../packages/renderer/src/render-spread";
import type { SpreadRenderOptions } from "../../packages/renderer/src/types";
import { pageScript } from "../../tests/e2e/support/page-script";
import { median, secondsOf } from "../support/timing";
import { runTool } from "../support/tools";
import type { BenchRequest, run as benchRun } from "./bench-page";

const RUNS = Math.max(5, Number(process.env.BENCH_RENDERER_RUNS ?? 5));
const PHOTO_W = 6000;
const PHOTO_H = 4000;
const COLUMNS = 4;
const ROWS = 3;
/** 60 × 30 cm at 300 dpi with 3 mm of bleed on every edge. */
const DPI = 300;
const px = (mm: number) => Math.round((mm / 25.4) * DPI);
const OPTIONS: SpreadRenderOptions = {
  spreadWidthPx: px(600),
  spreadHeightPx: px(300),
  bleedPx: px(3),
  part: "spread",
  placeholders: false,
};
/** A balanced machine's figures: 4 MP bands, three originals decoded at once. */
const BAND_PIXELS = 4_000_000;
const DECODE_PARALLEL = 3;
const CONVERT = "/usr/bin/convert";

const folder = process.argv[2] ?? "build/bench/renderer";
mkdirSync(folder, { recursive: true });
const here = fileURLToPath(new URL(".", import.meta.url));

/** A photo-like 24 MP image: smooth colour fields with fine detail, different per seed. */
function photoPpm(seed: number): Buffer {
  const head = Buffer.from(`P6\n${PHOTO_W} ${PHOTO_H}\n255\n`);
  const body = Buffer.alloc(PHOTO_W * PHOTO_H * 3);
  const a = 0.7 + seed * 0.13;
  for (let y = 0, i = 0; y < PHOTO_H; y++) {
    const fy = Math.sin((y / PHOTO_H) * 6.28 * a);
    for (let x = 0; x < PHOTO_W; x++, i += 3) {
      const fx = Math.cos((x / PHOTO_W) * 9.42 + seed);
      const grain = ((x * 7919 + y * 104729 + seed * 31) % 17) - 8;
      body[i] = Math.max(0, Math.min(255, 128 + 90 * fx * fy + grain));
      body[i + 1] = Math.max(0, Math.min(255, 120 + 80 * Math.sin((x + y) / 700 + seed) + grain));
      body[i + 2] = Math.max(0, Math.min(255, 110 + 100 * fy + grain));
    }
  }
  return Buffer.concat([head, body]);
}

const photos = Array.from({ length: COLUMNS * ROWS }, (_, i) => join(folder, `p${i}.jpg`));
for (const [i, file] of photos.entries()) {
  if (existsSync(file)) continue;
  const ppm = join(folder, "photo.ppm");
  writeFileSync(ppm, photoPpm(i));
  runTool("cjpeg", ["-quality", "92", "-outfile", file, ppm]);
  rmSync(ppm);
}

const frame = (i: number) =>
  photoEl(`e${i}`, `p${i}`, i, {
    x: (i % COLUMNS) * (100 / COLUMNS),
    y: Math.floor(i / COLUMNS) * (100 / ROWS),
    w: 100 / COLUMNS,
    h: 100 / ROWS,
    crop: { x: 50, y: 50, zoom: 1 },
  });
const pane = fixturePane(
  "pane",
  "full",
  photos.map((_, i) => frame(i)),
);
const spread: Spread = { id: "bench", panes: [pane] };
const sheet = canvasSize(OPTIONS);
const megapixels = (sheet.width * sheet.height) / 1e6;

/** Each frame on the sheet, grown into the bleed where it touches an edge, in whole pixels. */
const boxes = pane.elements.map((el) => {
  const pb = paneBox(pane, OPTIONS.spreadWidthPx, OPTIONS.spreadHeightPx);
  const b = bleedBox(el, elementBox(el, pb), pb, { left: true, right: true }, OPTIONS.bleedPx);
  const x = Math.round(b.x + OPTIONS.bleedPx);
  const y = Math.round(b.y + OPTIONS.bleedPx);
  return { x, y, w: Math.round(b.x + OPTIONS.bleedPx + b.w) - x, h: Math.round(b.y + OPTIONS.bleedPx + b.h) - y };
});

function convertOnce(): number {
  const args = ["-size", `${sheet.width}x${sheet.height}`, "xc:white"];
  photos.forEach((file, i) => {
    const b = boxes[i]!;
    args.push("(", file, "-resize", `${b.w}x${b.h}^`, "-gravity", "center", "-extent", `${b.w}x${b.h}`, ")");
    args.push("-gravity", "northwest", "-geometry", `+${b.x}+${b.y}`, "-composite");
  });
  args.push("-depth", "8", `rgb:${join(folder, "convert.rgb")}`);
  return secondsOf(() => runTool(CONVERT, args));
}

function vipsOnce(): number {
  const v = (name: string) => join(folder, name);
  return secondsOf(() => {
    photos.forEach((file, i) => {
      const b = boxes[i]!;
      runTool("vips", ["thumbnail", file, v(`t${i}.v`), String(b.w), "--height", String(b.h), "--crop", "centre"]);
    });
    runTool("vips", ["black", v("black.v"), String(sheet.width), String(sheet.height), "--bands", "3"]);
    runTool("vips", ["linear", v("black.v"), v("white.v"), "1", "255", "--uchar"]);
    const inputs = [v("white.v"), ...photos.map((_, i) => v(`t${i}.v`))].join(" ");
    runTool("vips", [
      "composite",
      inputs,
      v("sheet.v"),
      photos.map(() => "2").join(" "),
      "--x",
      boxes.map((b) => b.x).join(" "),
      "--y",
      boxes.map((b) => b.y).join(" "),
    ]);
    runTool("vips", ["extract_band", v("sheet.v"), v("rgb.v"), "0", "--n", "3"]);
    runTool("vips", ["rawsave", v("rgb.v"), v("vips.rgb")]);
  });
}

const script = await pageScript(join(here, "bench-page.ts"), { globalName: "B", target: "es2022" });

const server = createServer((request, reply) => {
  const url = request.url ?? "/";
  const photo = /^\/photos\/(p\d+)\.jpg$/.exec(url)?.[1];
  if (url === "/") reply.writeHead(200, { "content-type": "text/html" }).end("<!doctype html><meta charset=utf-8>");
  else if (url === "/bench.js") reply.writeHead(200, { "content-type": "text/javascript" }).end(script);
  else if (photo)
    reply.writeHead(200, { "content-type": "image/jpeg" }).end(readFileSync(join(folder, `${photo}.jpg`)));
  else reply.writeHead(404).end();
});
await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
const origin = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
const browser = await launchChromium();

interface OursRun {
  seconds: number;
  decodeSeconds: number;
  rows: number;
}

async function oursOnce(): Promise<OursRun> {
  const context = await browser.newContext();
  try {
    const page = await context.newPage();
    await page.goto(`${origin}/`);
    await page.addScriptTag({ url: "/bench.js" });
    const request: BenchRequest = {
      spread,
      options: OPTIONS,
      photoWidth: PHOTO_W,
      photoHeight: PHOTO_H,
      decodeParallel: DECODE_PARALLEL,
      bandPixels: BAND_PIXELS,
    };
    return await page.evaluate((r) => (window as unknown as { B: { run: typeof benchRun } }).B.run(r), request);
  } finally {
    await context.close();
  }
}

const ours: OursRun[] = [];
const convert: number[] = [];
const vips: number[] = [];
try {
  for (let round = 0; round < RUNS; round++) {
    ours.push(await oursOnce());
    convert.push(convertOnce());
    vips.push(vipsOnce());
  }
} finally {
  await browser.close();
  server.close();
}

const rate = (s: number) => megapixels / s;
const figure = (times: number[]) => {
  const rates = times.map(rate);
  return `${rate(median(times)).toFixed(1).padStart(5)} MP/s [${Math.min(...rates).toFixed(1)}-${Math.max(...rates).toFixed(1)}]`;
};
const oursTimes = ours.map((run) => run.seconds);
const label = `bands ${megapixels.toFixed(1)} MP, 12 × 24 MP`;
console.log(
  `${label.padEnd(28)} ours ${figure(oursTimes)}   convert ${figure(convert)}   ratio ${(median(convert) / median(oursTimes)).toFixed(2)}`,
);
console.log(
  `${"".padEnd(28)} ours ${figure(oursTimes)}   vips    ${figure(vips)}   ratio ${(median(vips) / median(oursTimes)).toFixed(2)}`,
);
console.log(
  `${"".padEnd(28)} (ours: decoding ${median(ours.map((run) => run.decodeSeconds)).toFixed(2)} s of ${median(oursTimes).toFixed(2)} s, ` +
    `${ours[0]!.rows} rows a band; ${RUNS} rounds)`,
);
