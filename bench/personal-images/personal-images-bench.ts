// The My images benchmark's driver: makes the files once (kept in the folder for later runs), then times the
// page's preparation and the peer's in the same run.
import { existsSync, mkdirSync, rmSync, statSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { launchChromium } from "../../tests/e2e/support/browser";
import { addOriginScript, pageScript } from "../../tests/e2e/support/page-script";
import { NO_SERVICE, startShell } from "../../tests/e2e/support/shell";
import { smoothedNoise } from "../support/noise-photos";
import { pickFiles } from "../support/shell-page";
import { thumbnailPeerSeconds } from "../support/thumbnail-peer";
import { runTool } from "../support/tools";
import type { run as benchRun } from "./bench-page";

const COUNT = Math.max(1, Number(process.env.BENCH_PERSONAL_FILES ?? 20));
const PARALLEL = Math.max(1, Number(process.env.BENCH_PERSONAL_PARALLEL ?? 2));
const MEGAPIXELS = 24;
/** The preparation refuses larger files. */
const MAX_BYTES = 26_214_400;
const folder = path.resolve(process.argv[2] ?? "build/bench/personal-images");
const here = fileURLToPath(new URL(".", import.meta.url));

/**
 * 3:2 pictures of smoothed noise, each copy told apart by its first pixel's brightness. JPEGs compress like
 * photographs; PNGs are smoothed more so that they stay under the 25 MiB limit, as a logo or scan would.
 */
function makeFiles(kind: "jpg" | "png"): string[] {
  const set = path.join(folder, `${kind}-${MEGAPIXELS}mp`);
  mkdirSync(set, { recursive: true });
  const files = Array.from({ length: COUNT }, (_, i) =>
    path.join(set, `file-${String(i + 1).padStart(3, "0")}.${kind}`),
  );
  if (files.every(existsSync)) return files;
  const noise = smoothedNoise(set, MEGAPIXELS, kind === "jpg" ? 1.5 : 12);
  const marked = path.join(set, "marked.v");
  files.forEach((file, i) => {
    runTool("vips", ["draw_rect", noise, String(i), "0", "0", "1", "1", "--fill"]);
    runTool("vips", ["copy", noise, marked]);
    runTool("vips", kind === "jpg" ? ["jpegsave", marked, file, "--Q", "90"] : ["pngsave", marked, file]);
  });
  for (const name of [noise, marked]) rmSync(name, { force: true });
  const largest = Math.max(...files.map((file) => statSync(file).size));
  if (largest > MAX_BYTES) throw new Error(`a generated ${kind} is ${largest} bytes, above the limit`);
  return files;
}

const script = await pageScript(path.join(here, "bench-page.ts"), { globalName: "B", target: "es2022" });

const sets = { jpg: makeFiles("jpg"), png: makeFiles("png") };
const shell = await startShell({ env: { QUILMORA_API_BASE: NO_SERVICE } });
const browser = await launchChromium();
try {
  const page = await browser.newPage();
  await page.goto(shell.address);
  await addOriginScript(page, shell.origin, "/__bench/page.js", script);
  for (const [kind, files] of Object.entries(sets)) {
    await pickFiles(page, files);
    const ours = await page.evaluate((p) => (window as unknown as { B: { run: typeof benchRun } }).B.run(p), PARALLEL);
    if (ours.failed) throw new Error(`a preparation failed: ${ours.failed}`);
    const peer = thumbnailPeerSeconds({
      files,
      out: path.join(folder, "peer"),
      parallel: PARALLEL,
      sizes: [1600, 320],
    });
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
