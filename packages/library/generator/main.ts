// Writes the library's generated content into the page's public folder and the font manifest for the service.
// Deterministic (seeded, no clock) and skipped when the sources have not changed since the last run.
import { createHash } from "node:crypto";
import { existsSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { BACKGROUND_PATTERNS, DECORS, PHOTO_TEXTURES, SAMPLE_PHOTOS } from "../src/backgrounds/backgrounds";
import { patternColors, type PatternColors } from "../src/backgrounds/pattern-tint";
import { buildFontManifest, FONT_MANIFEST_FILE, installedPackageCss } from "./font-manifest";
import { availableParallelism } from "node:os";
import { Worker } from "node:worker_threads";
import { patternSvg } from "./patterns";
import type { RasterJob } from "./raster-worker";
import { SAMPLE_SPECS, TEXTURE_SPECS } from "./rasters";
import { buildTypoContent, typoDataPath } from "./typo-content";
import { LINE_ORNAMENTS, TYPOS } from "../src/typos/typos";

const LIBRARY = fileURLToPath(new URL("..", import.meta.url));
const REPO = join(LIBRARY, "../..");
export const PUBLIC_DIR = join(REPO, "apps/web/public");
export const COMMITTED_COLORS = join(LIBRARY, "src/backgrounds/pattern-colors.json");
const STAMP = join(LIBRARY, "generated/content.stamp");

const write = (path: string, data: string | Uint8Array) => {
  mkdirSync(dirname(path), { recursive: true });
  writeFileSync(path, data);
};
const publicPath = (url: string) => join(PUBLIC_DIR, url);

/** Ground and ink of every pattern as drawn, in library order. */
export function computePatternColors(): Record<string, PatternColors> {
  const colors: Record<string, PatternColors> = {};
  for (const { id } of BACKGROUND_PATTERNS) {
    const found = patternColors(patternSvg(id));
    if (!found) throw new Error(`pattern ${id} has no ground rectangle`);
    colors[id] = found;
  }
  return colors;
}

/** Code files below a folder, tests left out: a change to any of them may change what is generated. */
function codeFiles(folder: string): string[] {
  return readdirSync(folder, { recursive: true, encoding: "utf8" })
    .filter((name) => /\.(ts|mjs)$/.test(name) && !name.endsWith(".test.ts"))
    .map((name) => join(folder, name));
}

function sourcesStamp(): string {
  const hash = createHash("sha256");
  const files = [
    ...codeFiles(join(LIBRARY, "generator")),
    ...codeFiles(join(LIBRARY, "src")),
    ...codeFiles(join(REPO, "packages/codecs/src")),
    ...codeFiles(join(REPO, "packages/color/src")),
    join(REPO, "package-lock.json"),
  ];
  for (const file of files.sort()) hash.update(file).update(readFileSync(file));
  return hash.digest("hex");
}

/**
 * Renders the raster files on a few worker threads, one per core: the main thread only hands out jobs and writes
 * each job's one file.
 */
async function renderRasters(jobs: readonly { job: RasterJob; file: string }[]): Promise<void> {
  const queue = [...jobs];
  const threads = Math.max(1, Math.min(4, availableParallelism(), queue.length));
  const run = () =>
    new Promise<void>((resolve, reject) => {
      const worker = new Worker(new URL("./raster-worker-start.mjs", import.meta.url));
      let current: { job: RasterJob; file: string } | undefined;
      const next = () => {
        current = queue.shift();
        if (current) worker.postMessage(current.job);
        else void worker.terminate().then(() => resolve());
      };
      worker.on("message", (bytes: Uint8Array) => {
        if (current) write(current.file, bytes);
        next();
      });
      worker.on("error", reject);
      next();
    });
  await Promise.all(Array.from({ length: threads }, run));
}

function outputs(): string[] {
  return [
    ...BACKGROUND_PATTERNS.map((p) => publicPath(p.url)),
    ...PHOTO_TEXTURES.map((t) => publicPath(t.url)),
    ...DECORS.map((d) => publicPath(d.url)),
    ...SAMPLE_PHOTOS.map(publicPath),
    publicPath("/library/textures/pattern-colors.json"),
    FONT_MANIFEST_FILE,
    ...[...TYPOS, ...LINE_ORNAMENTS].map((entry) => publicPath(entry.url)),
  ];
}

/** Writes the lettering and ornament files, and the catalogue and line-data files when they changed. */
function writeTypoContent(log: (line: string) => void): void {
  const content = buildTypoContent();
  for (const [url, svg] of content.files) write(publicPath(url), svg);
  for (const [name, text] of Object.entries(content.data)) {
    const path = typoDataPath(name);
    if (!existsSync(path) || readFileSync(path, "utf8") !== text) {
      write(path, text);
      log(`lettering data changed: commit src/typos/${name}`);
    }
  }
}

export async function generate(log: (line: string) => void = () => {}): Promise<void> {
  const fonts = buildFontManifest(installedPackageCss(join(REPO, "apps/service/package.json")));
  if (!fonts.ok) throw new Error(`font packages miss what the library promises:\n  ${fonts.problems.join("\n  ")}`);
  write(FONT_MANIFEST_FILE, `${JSON.stringify({ version: 1, entries: fonts.entries }, null, 1)}\n`);

  for (const { id, url } of BACKGROUND_PATTERNS) write(publicPath(url), patternSvg(id));
  const colors = `${JSON.stringify(computePatternColors(), null, 2)}\n`;
  write(publicPath("/library/textures/pattern-colors.json"), colors);
  if (!existsSync(COMMITTED_COLORS) || readFileSync(COMMITTED_COLORS, "utf8") !== colors) {
    write(COMMITTED_COLORS, colors);
    log("pattern colours changed: commit src/backgrounds/pattern-colors.json");
  }
  writeTypoContent(log);

  await renderRasters([
    ...TEXTURE_SPECS.map((spec) => ({
      job: { kind: "texture", id: spec.id } as const,
      file: publicPath(`/library/textures/${spec.id}.jpg`),
    })),
    {
      job: { kind: "seal", color: "#9A7A34", highlight: "#F1D68A" },
      file: publicPath("/library/decor/d_seal_gold.png"),
    },
    {
      job: { kind: "seal", color: "#8E1B22", highlight: "#E06A5F" },
      file: publicPath("/library/decor/d_seal_red.png"),
    },
    { job: { kind: "tape" }, file: publicPath("/library/decor/d_tape.png") },
    ...SAMPLE_SPECS.map((spec) => ({
      job: { kind: "sample", id: spec.id } as const,
      file: publicPath(`/samples/${spec.id}.jpg`),
    })),
  ]);
}

if (process.argv[1] && fileURLToPath(import.meta.url) === process.argv[1]) {
  const stamp = sourcesStamp();
  const fresh =
    existsSync(STAMP) && readFileSync(STAMP, "utf8") === stamp && outputs().every((file) => existsSync(file));
  if (!fresh || process.argv.includes("--force")) {
    await generate((line) => process.stdout.write(`library: ${line}\n`));
    write(STAMP, stamp);
  }
}
