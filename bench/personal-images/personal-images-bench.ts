// The My images benchmark's driver: makes the files once (kept in the folder for later runs), then times the
// page's preparation and the peer's in the same run.
import { execFileSync, spawnSync } from "node:child_process";
import { existsSync, mkdirSync, rmSync, statSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { launchChromium } from "../../tests/e2e/support/browser";
import { addOriginScript, pageScript } from "../../tests/e2e/support/page-script";
import { NO_SERVICE, startShell } from "../../tests/e2e/support/shell";
import type { run as benchRun } from "./bench-page";

const COUNT = Math.max(1, Number(process.env.BENCH_PERSONAL_FILES ?? 20));
const PARALLEL = Math.max(1, Number(process.env.BENCH_PERSONAL_PARALLEL ?? 2));
const MEGAPIXELS = 24;
/** The preparation refuses larger files. */
const MAX_BYTES = 26_214_400;
const folder = path.resolve(process.argv[2] ?? "build/bench/personal-images");
const here = fileURLToPath(new URL(".", import.meta.url));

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

/**
 * 3:2 pictures of smoothed noise, each copy told apart by its first pixel's brightness. JPEGs compress like
 * photographs; PNGs are smoothed more so that they stay under the 25 MiB limit, as a logo or scan would.
 */
function makeFiles(kind: "jpg" | "png"): string[] {
  const width = Math.round(Math.sqrt(MEGAPIXELS * 1e6 * 1.5));
  const height = Math.round(width / 1.5);
  const set = path.join(folder, `${kind}-${MEGAPIXELS}mp`);
  mkdirSync(set, { recursive: true });
  const files = Array.from({ length: COUNT }, (_, i) =>
    path.join(set, `file-${String(i + 1).padStart(3, "0")}.${kind}`),
  );
  if (files.every(existsSync)) return files;
  const bands = ["r", "g", "b"].map((band) => path.join(set, `${band}.v`));
  bands.forEach((band, i) => {
    run("vips", ["gaussnoise", band, String(width), String(height), "--mean", String(100 + i * 20), "--sigma", "50"]);
  });
  run("vips", ["bandjoin", bands.join(" "), path.join(set, "rgb.v")]);
  run("vips", ["gaussblur", path.join(set, "rgb.v"), path.join(set, "soft.v"), kind === "jpg" ? "1.5" : "12"]);
  run("vips", ["cast", path.join(set, "soft.v"), path.join(set, "uchar.v"), "uchar"]);
  files.forEach((file, i) => {
    const marked = path.join(set, "marked.v");
    run("vips", ["draw_rect", path.join(set, "uchar.v"), String(i), "0", "0", "1", "1", "--fill"]);
    run("vips", ["copy", path.join(set, "uchar.v"), marked]);
    run("vips", kind === "jpg" ? ["jpegsave", marked, file, "--Q", "90"] : ["pngsave", marked, file]);
  });
  for (const name of ["r.v", "g.v", "b.v", "rgb.v", "soft.v", "uchar.v", "marked.v"]) {
    rmSync(path.join(set, name), { force: true });
  }
  const largest = Math.max(...files.map((file) => statSync(file).size));
  if (largest > MAX_BYTES) throw new Error(`a generated ${kind} is ${largest} bytes, above the limit`);
  return files;
}

function peerSeconds(files: string[]): number {
  const out = path.join(folder, "peer");
  rmSync(out, { recursive: true, force: true });
  mkdirSync(out, { recursive: true });
  const script =
    'set -e; f=$(basename "$0"); n=${f%.*}; e=${f##*.}; sha256sum "$0" >/dev/null; ' +
    `vipsthumbnail "$0" -s 1600 -o "${out}/%s-1600.$e"; ` +
    `vipsthumbnail "${out}/$n-1600.$e" -s 320 -o "${out}/%s-320.$e"`;
  const start = process.hrtime.bigint();
  const result = spawnSync("xargs", ["-0", "-P", String(PARALLEL), "-n", "1", "sh", "-c", script], {
    input: files.join("\0"),
    stdio: ["pipe", "ignore", "pipe"],
  });
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  if (result.status !== 0) throw new Error(`the peer failed: ${result.stderr.toString()}`);
  return seconds;
}

const script = await pageScript(path.join(here, "bench-page.ts"), { globalName: "B", target: "es2022" });

const sets = { jpg: makeFiles("jpg"), png: makeFiles("png") };
const shell = await startShell({ env: { QUILMORA_API_BASE: NO_SERVICE } });
const browser = await launchChromium();
try {
  const page = await browser.newPage();
  await page.goto(shell.address);
  await addOriginScript(page, shell.origin, "/__bench/page.js", script);
  await page.evaluate(() => {
    const input = document.createElement("input");
    input.type = "file";
    input.multiple = true;
    input.id = "bench-files";
    document.body.append(input);
  });
  for (const [kind, files] of Object.entries(sets)) {
    // Files picked through an input are read from disk by the browser, as a user's picked files are.
    await page.setInputFiles("#bench-files", files);
    const ours = await page.evaluate((p) => (window as unknown as { B: { run: typeof benchRun } }).B.run(p), PARALLEL);
    if (ours.failed) throw new Error(`a preparation failed: ${ours.failed}`);
    const peer = peerSeconds(files);
    const rate = (seconds: number) => files.length / seconds;
    const label = `prepare ${files.length} x ${MEGAPIXELS} MP ${kind.toUpperCase()}, ${PARALLEL} at once`;
    console.log(
      `${label.padEnd(36)} ours ${rate(ours.seconds).toFixed(2).padStart(6)} files/s   ` +
        `sha256sum+vipsthumbnail ${rate(peer).toFixed(2).padStart(6)} files/s   ratio ${(peer / ours.seconds).toFixed(2)}`,
    );
  }
} finally {
  await browser.close();
  const code = await shell.stop();
  if (code !== 0) console.error(shell.output());
  if (!process.env.BENCH_KEEP) rmSync(path.join(folder, "peer"), { recursive: true, force: true });
}
