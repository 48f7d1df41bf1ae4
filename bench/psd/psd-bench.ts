// The PSD benchmark's driver: writes the file once (kept in the folder for later runs), then times the page's
// worker and ImageMagick on it in the same run, sampling the renderer's memory meanwhile.
import { spawnSync } from "node:child_process";
import { existsSync, mkdirSync, readdirSync, readFileSync, statSync, writeFileSync } from "node:fs";
import path from "node:path";
import { writePsdBuffer, type Layer } from "ag-psd";
import type { Browser } from "playwright-core";
import { launchChromium, TSX_NAME_HELPER } from "../../tests/e2e/support/browser";
import { seeded } from "../../tests/e2e/support/psd-files";
import { NO_SERVICE, startShell } from "../../tests/e2e/support/shell";

const LAYERS = Math.max(1, Number(process.env.BENCH_PSD_LAYERS ?? 12));
const WIDTH = 6000;
const HEIGHT = 4000;
/** Distinct pictures among the photo layers; more would only cost memory while writing. */
const PICTURES = 3;
const MB = 1024 * 1024;
const folder = path.resolve(process.argv[2] ?? "build/bench/psd");
const DIST_ASSETS = path.resolve("apps/web/dist/assets");

/**
 * Smooth shading with grain, in runs of four equal pixels: as detailed as a photograph for the measuring, and
 * compressible enough by the PSD's run-length coding that twelve layers stay within the import's size limit.
 */
function photo(seed: number): Uint8ClampedArray {
  const random = seeded(seed);
  const data = new Uint8ClampedArray(WIDTH * HEIGHT * 4);
  for (let y = 0, i = 0; y < HEIGHT; y++) {
    for (let x = 0; x < WIDTH; x += 4) {
      const grain = (random() - 0.5) * 60;
      const r = 120 + 90 * Math.sin((x + seed * 300) / 211) + grain;
      const g = 110 + 70 * Math.cos((y + seed * 170) / 157) + grain;
      const b = 100 + 50 * Math.sin((x + y) / 301) + grain;
      for (let k = 0; k < 4; k++, i += 4) {
        data[i] = r;
        data[i + 1] = g;
        data[i + 2] = b;
        data[i + 3] = 255;
      }
    }
  }
  return data;
}

function glyphs(width: number, height: number): Uint8ClampedArray {
  const data = new Uint8ClampedArray(width * height * 4);
  for (let y = 0, i = 0; y < height; y++) {
    for (let x = 0; x < width; x++, i += 4) {
      const ink = (x >> 4) % 3 !== 0 && y > height * 0.2 && y < height * 0.8;
      data.set(ink ? [30, 30, 30, 255] : [0, 0, 0, 0], i);
    }
  }
  return data;
}

function writeBenchPsd(file: string): void {
  const pictures = Array.from({ length: PICTURES }, (_, i) => photo(i + 1));
  const photos: Layer[] = Array.from({ length: LAYERS }, (_, i) => ({
    name: `Ảnh ${i + 1}`,
    left: 0,
    top: 0,
    imageData: { width: WIDTH, height: HEIGHT, data: pictures[i % PICTURES]! },
  }));
  const fills: Layer[] = [0, 1].map((i) => {
    const [left, top, right, bottom] = [400 + i * 2800, 3000, 2800 + i * 2800, 3800];
    const knots = [
      [left, top],
      [right, top],
      [right, bottom],
      [left, bottom],
    ].map(([x, y]) => ({ linked: false, points: [x!, y!, x!, y!, x!, y!] }));
    const data = new Uint8ClampedArray((right - left) * (bottom - top) * 4);
    for (let p = 0; p < data.length; p += 4) data.set([200, 170, 120, 255], p);
    return {
      name: `Khối màu ${i + 1}`,
      left,
      top,
      imageData: { width: right - left, height: bottom - top, data },
      vectorFill: { type: "color" as const, color: { r: 200, g: 170, b: 120 } },
      vectorMask: { paths: [{ open: false, fillRule: "non-zero" as const, knots }] },
    };
  });
  const texts: Layer[] = ["Thu An & Minh Khoa", "Ngày chung đôi", "12 · 12 · 2026"].map((value, i) => {
    const [left, top, width, height] = [600, 300 + i * 500, 3600, 360];
    return {
      name: value,
      left,
      top,
      imageData: { width, height, data: glyphs(width, height) },
      text: {
        text: value,
        transform: [1, 0, 0, 1, left, top + height * 0.8],
        style: { font: { name: "PlayfairDisplay-Italic" }, fontSize: 240, fillColor: { r: 30, g: 30, b: 30 } },
      },
    };
  });
  const bytes = writePsdBuffer(
    { width: WIDTH, height: HEIGHT, children: [...photos, ...fills, ...texts] },
    { noBackground: true },
  );
  writeFileSync(file, bytes);
}

/** Renderer processes of the browser: the page and its workers. */
async function rendererPids(browser: Browser): Promise<number[]> {
  const session = await browser.newBrowserCDPSession();
  const { processInfo } = (await session.send("SystemInfo.getProcessInfo")) as {
    processInfo: { type: string; id: number }[];
  };
  await session.detach();
  return processInfo.filter((info) => info.type === "renderer").map((info) => info.id);
}

function pssBytes(pids: readonly number[]): number {
  let total = 0;
  for (const pid of pids) {
    try {
      const text = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
      total += Number(/^Pss:\s+(\d+) kB/m.exec(text)?.[1] ?? 0) * 1024;
    } catch {
      // Gone meanwhile.
    }
  }
  return total;
}

/**
 * Debian's ImageMagick policy holds its pixel cache to 1 GiB of disk, less than the layers need; a policy of the
 * benchmark's own lifts the limits for this one command.
 */
function peerPolicy(): string {
  const dir = path.join(folder, "magick");
  mkdirSync(dir, { recursive: true });
  writeFileSync(
    path.join(dir, "policy.xml"),
    `<policymap>
  <policy domain="resource" name="memory" value="4GiB"/>
  <policy domain="resource" name="map" value="8GiB"/>
  <policy domain="resource" name="disk" value="16GiB"/>
  <policy domain="resource" name="area" value="4GP"/>
</policymap>
`,
  );
  return dir;
}

function peerSeconds(file: string): number {
  const env = { ...process.env, MAGICK_CONFIGURE_PATH: peerPolicy() };
  const start = process.hrtime.bigint();
  const result = spawnSync("convert", [file, "-format", "%[fx:standard_deviation]\n", "info:"], {
    stdio: ["ignore", "pipe", "pipe"],
    maxBuffer: 1 << 24,
    env,
  });
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  if (result.error)
    throw new Error("ImageMagick is not installed; run ./scripts/install-deps", { cause: result.error });
  if (result.status !== 0) throw new Error(`convert failed: ${result.stderr.toString()}`);
  const lines = result.stdout.toString().trim().split("\n").length;
  if (lines < LAYERS) throw new Error(`convert decoded ${lines} images, fewer than the ${LAYERS} photo layers`);
  return seconds;
}

mkdirSync(folder, { recursive: true });
const file = path.join(folder, `bench-${LAYERS}x24mp.psd`);
if (!existsSync(file)) writeBenchPsd(file);
const size = statSync(file).size;

const workerName = existsSync(DIST_ASSETS)
  ? readdirSync(DIST_ASSETS).find((name) => /^psd-worker-.*\.js$/.test(name))
  : null;
if (!workerName) throw new Error("no built PSD worker in apps/web/dist/assets; run make web");

const shell = await startShell({ env: { QUILMORA_API_BASE: NO_SERVICE } });
const browser = await launchChromium();
try {
  const page = await browser.newPage();
  await page.goto(shell.address);
  await page.evaluate(TSX_NAME_HELPER);
  const workerUrl = `/assets/${workerName}`;
  const served = await page.evaluate(async (url) => (await fetch(url)).status, workerUrl);
  if (served !== 200) throw new Error(`the shell does not serve ${workerUrl}; rebuild the shell after make web`);
  await page.evaluate(() => {
    const input = document.createElement("input");
    input.type = "file";
    input.id = "bench-psd";
    document.body.append(input);
  });
  // Picked through an input: the browser reads the file from disk, as a user's picked file.
  await page.setInputFiles("#bench-psd", file);

  const pids = await rendererPids(browser);
  const idle = pssBytes(pids);
  let peak = idle;
  const sampler = setInterval(() => {
    peak = Math.max(peak, pssBytes(pids));
  }, 50);
  const ours = await page
    .evaluate(async (url) => {
      const picked = document.querySelector<HTMLInputElement>("#bench-psd")!.files![0]!;
      const worker = new Worker(url, { type: "module", name: "psd-worker" });
      const call = (message: Record<string, unknown>) =>
        new Promise<{ ok: boolean; value?: unknown; error?: { message: string } }>((resolve) => {
          worker.onmessage = (event) => resolve(event.data);
          worker.postMessage(message);
        });
      const start = performance.now();
      const opened = await call({ job: 1, op: "open", file: picked, name: picked.name });
      const seconds = (performance.now() - start) / 1000;
      if (!opened.ok) throw new Error(opened.error?.message ?? "open failed");
      const { source, doc } = opened.value as { source: number; doc: { layers: { pixels?: unknown }[] } };
      await call({ job: 2, op: "close", source });
      worker.terminate();
      return { seconds, layers: doc.layers.length, measured: doc.layers.filter((layer) => layer.pixels).length };
    }, workerUrl)
    .finally(() => clearInterval(sampler));
  peak = Math.max(peak, pssBytes(pids));
  if (ours.measured < LAYERS) throw new Error(`the worker measured ${ours.measured} of ${LAYERS} photo layers`);

  const peer = peerSeconds(file);
  const rate = (seconds: number) => size / MB / seconds;
  const over = (peak - idle) / MB;
  const label = `open ${LAYERS} x 24 MP layers (${(size / MB).toFixed(0)} MB, ${ours.layers} layers)`;
  console.log(
    `${label.padEnd(44)} ours ${rate(ours.seconds).toFixed(1).padStart(6)} MB/s   ` +
      `convert ${rate(peer).toFixed(1).padStart(6)} MB/s   ratio ${(peer / ours.seconds).toFixed(2)}`,
  );
  console.log(
    `${"renderer peak PSS over idle".padEnd(44)} ${over.toFixed(0).padStart(6)} MB   ` +
      `goal under ${(size / MB + 512).toFixed(0)} MB (file + 512 MB)`,
  );
} finally {
  await browser.close();
  const code = await shell.stop();
  if (code !== 0) console.error(shell.output());
}
