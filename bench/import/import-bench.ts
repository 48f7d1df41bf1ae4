// The import benchmark's driver: makes the photos once (kept in the folder for later runs), times our import and
// the peer's in the same run, and times the face search on the two face fixtures.
import { existsSync, mkdirSync, rmSync, writeFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { launchChromium } from "../../tests/e2e/support/browser";
import { addOriginScript, pageScript } from "../../tests/e2e/support/page-script";
import { NO_SERVICE, startShell } from "../../tests/e2e/support/shell";
import { smoothedNoise } from "../support/noise-photos";
import { addMachineFigures, builtScriptAddress, pickFiles } from "../support/shell-page";
import { thumbnailPeerSeconds } from "../support/thumbnail-peer";
import { runTool } from "../support/tools";
import type { BenchRequest, run as benchRun } from "./bench-page";

const COUNT = Math.max(1, Number(process.env.BENCH_IMPORT_PHOTOS ?? 300));
const MEGAPIXELS = Math.max(1, Number(process.env.BENCH_IMPORT_MP ?? 24));
const FACE_RUNS = 10;
const folder = path.resolve(process.argv[2] ?? "build/bench/import");
const here = fileURLToPath(new URL(".", import.meta.url));
const faces = path.join(here, "../../tests/e2e/fixtures/faces");

/** 3:2 photos of smoothed noise (so they compress like photographs), one capture time a minute apart. */
function makePhotos(): string[] {
  const set = path.join(folder, `photos-${MEGAPIXELS}mp`);
  mkdirSync(set, { recursive: true });
  const files = Array.from({ length: COUNT }, (_, i) => path.join(set, `IMG_${String(i + 1).padStart(4, "0")}.jpg`));
  if (files.every(existsSync)) return files;
  const base = path.join(set, "base.jpg");
  const noise = smoothedNoise(set, MEGAPIXELS, 1.5);
  runTool("vips", ["jpegsave", noise, base, "--Q", "90"]);
  rmSync(noise);
  // One exiftool process writes every copy's capture time.
  const args = files.flatMap((file, i) => {
    const minutes = i % 60;
    const hours = 8 + Math.floor(i / 60);
    const stamp = `2026:10:20 ${String(hours % 24).padStart(2, "0")}:${String(minutes).padStart(2, "0")}:00`;
    return [`-DateTimeOriginal=${stamp}`, "-o", file, base, "-execute"];
  });
  writeFileSync(path.join(set, "exif.args"), args.join("\n"));
  files.forEach((file) => rmSync(file, { force: true }));
  runTool("exiftool", ["-q", "-@", path.join(set, "exif.args")]);
  rmSync(base);
  return files;
}

const script = await pageScript(path.join(here, "bench-page.ts"), { globalName: "B", target: "es2022" });

const files = makePhotos();
const shell = await startShell({ env: { QUILMORA_API_BASE: NO_SERVICE } });
const browser = await launchChromium();
try {
  const page = await browser.newPage();
  await addMachineFigures(page);
  await page.goto(shell.address);
  await pickFiles(page, [...files, path.join(faces, "astronaut.png"), path.join(faces, "coffee.png")]);
  await addOriginScript(page, shell.origin, "/__bench/page.js", script);
  const request: BenchRequest = {
    photoScript: builtScriptAddress("photo-worker"),
    analysisScript: builtScriptAddress("analysis-worker"),
    count: files.length,
    faceRuns: FACE_RUNS,
  };
  const ours = await page.evaluate((r) => (window as unknown as { B: { run: typeof benchRun } }).B.run(r), request);
  if (ours.failed) throw new Error(`an import failed: ${ours.failed}`);
  const peer = thumbnailPeerSeconds({
    files,
    out: path.join(folder, "peer"),
    parallel: ours.parallel,
    sizes: [1600, 512],
    saveOptions: "[Q=86]",
  });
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
