// Writes the library's generated content into the page's public folder and the font manifest for the service.
// Deterministic (seeded, no clock) and skipped when the sources have not changed since the last run.
import { createHash } from "node:crypto";
import { existsSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { BACKGROUND_PATTERNS, DECORS, PHOTO_TEXTURES, SAMPLE_PHOTOS } from "../src/backgrounds/backgrounds";
import { patternColors, type PatternColors } from "../src/backgrounds/pattern-tint";
import { buildFontManifest, FONT_MANIFEST_FILE, installedPackageCss } from "./font-manifest";
import { encodeJpeg, encodePng } from "./image-files";
import { patternSvg } from "./patterns";
import { samplePhoto, SAMPLE_SPECS, texture, TEXTURE_SPECS, waxSeal, washiTape, type Raster } from "./rasters";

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

function sourcesStamp(): string {
  const hash = createHash("sha256");
  const files = [
    ...readdirSync(join(LIBRARY, "generator")).map((name) => join(LIBRARY, "generator", name)),
    join(LIBRARY, "src/backgrounds/backgrounds.ts"),
    join(LIBRARY, "src/ornaments/ornaments.ts"),
    join(LIBRARY, "src/fonts/font-faces.ts"),
    ...readdirSync(join(REPO, "packages/codecs/src")).map((name) => join(REPO, "packages/codecs/src", name)),
    join(REPO, "package-lock.json"),
  ].filter((file) => file.endsWith(".ts") || file.endsWith(".json"));
  for (const file of files.sort()) hash.update(file).update(readFileSync(file));
  return hash.digest("hex");
}

const jpeg = (raster: Raster, quality: number, capturedAt?: string) =>
  encodeJpeg(raster.pixels, raster.width, raster.height, quality, capturedAt);
const png = (raster: Raster) => encodePng(raster.pixels, raster.width, raster.height);

function outputs(): string[] {
  return [
    ...BACKGROUND_PATTERNS.map((p) => publicPath(p.url)),
    ...PHOTO_TEXTURES.map((t) => publicPath(t.url)),
    ...DECORS.map((d) => publicPath(d.url)),
    ...SAMPLE_PHOTOS.map(publicPath),
    publicPath("/library/textures/pattern-colors.json"),
    FONT_MANIFEST_FILE,
  ];
}

export function generate(log: (line: string) => void = () => {}): void {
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

  for (const spec of TEXTURE_SPECS) write(publicPath(`/library/textures/${spec.id}.jpg`), jpeg(texture(spec), 0.86));
  write(publicPath("/library/decor/d_seal_gold.png"), png(waxSeal("#9A7A34", "#F1D68A")));
  write(publicPath("/library/decor/d_seal_red.png"), png(waxSeal("#8E1B22", "#E06A5F")));
  write(publicPath("/library/decor/d_tape.png"), png(washiTape()));
  for (const spec of SAMPLE_SPECS)
    write(publicPath(`/samples/${spec.id}.jpg`), jpeg(samplePhoto(spec), 0.88, spec.capturedAt));
}

if (process.argv[1] && fileURLToPath(import.meta.url) === process.argv[1]) {
  const stamp = sourcesStamp();
  const fresh =
    existsSync(STAMP) && readFileSync(STAMP, "utf8") === stamp && outputs().every((file) => existsSync(file));
  if (!fresh || process.argv.includes("--force")) {
    generate((line) => process.stdout.write(`library: ${line}\n`));
    write(STAMP, stamp);
  }
}
