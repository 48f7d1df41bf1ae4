// The import benchmark's driver: makes the photos once (kept in the folder for later runs), times our import and
// the peer's in the same run, and times the face search on the two face fixtures.
import { execFileSync, spawnSync } from "node:child_process";
import { existsSync, mkdirSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { availableParallelism, totalmem } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { launchChromium } from "../../tests/e2e/support/browser";
import { addOriginScript, pageScript } from "../../tests/e2e/support/page-script";
import { NO_SERVICE, startShell } from "../../tests/e2e/support/shell";
import type { BenchRequest, run as benchRun } from "./bench-page";

const COUNT = Math.max(1, Number(process.env.BENCH_IMPORT_PHOTOS ?? 300));
const MEGAPIXELS = Math.max(1, Number(process.env.BENCH_IMPORT_MP ?? 24));
const FACE_RUNS = 10;
const folder = path.resolve(process.argv[2] ?? "build/bench/import");
const here = fileURLToPath(new URL(".", import.meta.url));
const faces = path.join(here, "../../tests/e2e/fixtures/faces");
const assets = path.join(here, "../../apps/web/dist/assets");

function run(command: string, args: string[]): void {
  try {
    execFileSync(command, args, { stdio: ["ignore", "ignore", "pipe"], maxBuffer: 1 << 26 });
  } catch (error) {
    if ((error as NodeJS.ErrnoException).code === "ENOENT") {
      throw new Error(`${command} is not installed; run ./scripts/install-deps`, { cause: error });
    }
    throw error;
  }
}

/** 3:2 photos of smoothed noise (so they compress like photographs), one capture time a minute apart. */
function makePhotos(): string[] {
  const width = Math.round(Math.sqrt(MEGAPIXELS * 1e6 * 1.5));
  const height = Math.round(width / 1.5);
  const set = path.join(folder, `photos-${MEGAPIXELS}mp`);
  mkdirSync(set, { recursive: true });
  const files = Array.from({ length: COUNT }, (_, i) => path.join(set, `IMG_${String(i + 1).padStart(4, "0")}.jpg`));
  if (files.every(existsSync)) return files;
  const base = path.join(set, "base.jpg");
  const bands = ["r", "g", "b"].map((band) => path.join(set, `${band}.v`));
  bands.forEach((band, i) => {
    run("vips", ["gaussnoise", band, String(width), String(height), "--mean", String(100 + i * 20), "--sigma", "50"]);
  });
  run("vips", ["bandjoin", bands.join(" "), path.join(set, "rgb.v")]);
  run("vips", ["gaussblur", path.join(set, "rgb.v"), path.join(set, "soft.v"), "1.5"]);
  run("vips", ["cast", path.join(set, "soft.v"), path.join(set, "uchar.v"), "uchar"]);
  run("vips", ["jpegsave", path.join(set, "uchar.v"), base, "--Q", "90"]);
  for (const name of ["r.v", "g.v", "b.v", "rgb.v", "soft.v", "uchar.v"]) rmSync(path.join(set, name), { force: true });
  // One exiftool process writes every copy's capture time.
  const args = files.flatMap((file, i) => {
    const minutes = i % 60;
    const hours = 8 + Math.floor(i / 60);
    const stamp = `2026:10:20 ${String(hours % 24).padStart(2, "0")}:${String(minutes).padStart(2, "0")}:00`;
    return [`-DateTimeOriginal=${stamp}`, "-o", file, base, "-execute"];
  });
  writeFileSync(path.join(set, "exif.args"), args.join("\n"));
  files.forEach((file) => rmSync(file, { force: true }));
  run("exiftool", ["-q", "-@", path.join(set, "exif.args")]);
  rmSync(base);
  return files;
}

function peerSeconds(files: string[], parallel: number): number {
  const out = path.join(folder, "peer");
  rmSync(out, { recursive: true, force: true });
  mkdirSync(out, { recursive: true });
  const script =
    'set -e; n=$(basename "$0" .jpg); sha256sum "$0" >/dev/null; ' +
    `vipsthumbnail "$0" -s 1600 -o "${out}/%s-1600.jpg[Q=86]"; ` +
    `vipsthumbnail "${out}/$n-1600.jpg" -s 512 -o "${out}/%s-512.jpg[Q=86]"`;
  const start = process.hrtime.bigint();
  const result = spawnSync("xargs", ["-0", "-P", String(parallel), "-n", "1", "sh", "-c", script], {
    input: files.join("\0"),
    stdio: ["pipe", "ignore", "pipe"],
  });
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  if (result.status !== 0) throw new Error(`the peer failed: ${result.stderr.toString()}`);
  return seconds;
}

const builtWorker = (prefix: string) => {
  const name = readdirSync(assets).find((file) => file.startsWith(`${prefix}-`) && file.endsWith(".js"));
  if (!name) throw new Error(`no ${prefix} in apps/web/dist/assets: run make web first`);
  return `/assets/${name}`;
};

const script = await pageScript(path.join(here, "bench-page.ts"), { globalName: "B", target: "es2022" });

const files = makePhotos();
const shell = await startShell({ env: { QUILMORA_API_BASE: NO_SERVICE } });
const browser = await launchChromium();
try {
  const page = await browser.newPage();
  // The shell's window gets the machine's figures from its start script; this page is opened from outside it.
  const machine = { cores: availableParallelism(), memoryGb: Math.round((totalmem() / 2 ** 30) * 10) / 10 };
  await page.addInitScript((figures) => {
    (window as unknown as { quilmoraMachine: unknown }).quilmoraMachine = figures;
  }, machine);
  await page.goto(shell.address);
  await page.evaluate(() => {
    const input = document.createElement("input");
    input.type = "file";
    input.multiple = true;
    input.id = "bench-files";
    document.body.append(input);
  });
  // Files picked through an input are read from disk by the browser, as a user's picked photos are.
  await page.setInputFiles("#bench-files", [
    ...files,
    path.join(faces, "astronaut.png"),
    path.join(faces, "coffee.png"),
  ]);
  await addOriginScript(page, shell.origin, "/__bench/page.js", script);
  const request: BenchRequest = {
    photoScript: builtWorker("photo-worker"),
    analysisScript: builtWorker("analysis-worker"),
    count: files.length,
    faceRuns: FACE_RUNS,
  };
  const ours = await page.evaluate((r) => (window as unknown as { B: { run: typeof benchRun } }).B.run(r), request);
  if (ours.failed) throw new Error(`an import failed: ${ours.failed}`);
  const peer = peerSeconds(files, ours.parallel);
  const rate = (seconds: number) => files.length / seconds;
  const label = `import ${files.length} x ${MEGAPIXELS} MP, ${ours.parallel} at once`;
  console.log(
    `${label.padEnd(34)} ours ${rate(ours.seconds).toFixed(1).padStart(5)} photos/s   ` +
      `sha256sum+vipsthumbnail ${rate(peer).toFixed(1).padStart(5)} photos/s   ratio ${(peer / ours.seconds).toFixed(2)}`,
  );
  console.log(`${"face search".padEnd(34)} ours ${ours.faceMs.toFixed(0)} ms per 512 px preview (WebAssembly)`);
} finally {
  await browser.close();
  const code = await shell.stop();
  if (code !== 0) console.error(shell.output());
  if (!process.env.BENCH_KEEP) rmSync(path.join(folder, "peer"), { recursive: true, force: true });
}
