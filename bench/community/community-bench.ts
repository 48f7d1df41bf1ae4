// The preview that goes with a shared two-page layout (1,200 × 600 px), drawn and encoded as WebP at 0.82 by the
// page's own code in headless Chromium, against cwebp -q 82 encoding the same pixels from a PNG file. Figures: the
// median milliseconds of each and their ratio (ours / cwebp; goal 3 or less), and the two files' sizes and their
// ratio (goal 1.1 or less). Each side runs ROUNDS times after one warm-up.
import { spawnSync } from "node:child_process";
import { mkdirSync, statSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { sanitizeForSharing, type LayoutTemplate } from "@quilmora/domain";
import { layoutsForInterface } from "@quilmora/library";
import { launchChromium, openPage } from "../../packages/renderer/browser-tests/support";
import { pageScript } from "../../tests/e2e/support/page-script";
import { median, secondsOf } from "../support/timing";
import { runTool } from "../support/tools";
import type * as BenchPage from "./bench-page";

const ROUNDS = Math.max(5, Number(process.env.BENCH_COMMUNITY_ROUNDS ?? 15));
/** A square album page (30 × 30 cm, the usual wedding album): the spread's preview is 1,200 × 600 px. */
const PAGE_ASPECT = 1;
/** A two-page magazine layout: four photo frames and eight lines of text in three library fonts. */
const LAYOUT_ID = "tapchi";

const folder = join(process.argv[2] ?? "build/bench", "community");
mkdirSync(folder, { recursive: true });
const here = fileURLToPath(new URL(".", import.meta.url));

const template = layoutsForInterface("vi").find((layout) => layout.id === LAYOUT_ID);
if (!template || template.kind !== "spread") throw new Error(`the library has no two-page layout "${LAYOUT_ID}"`);
// What a share sends: sample texts instead of the user's, no photos.
const shared: LayoutTemplate = sanitizeForSharing(template, []);

const cwebpMs = (png: string, out: string): number =>
  secondsOf(() => runTool("cwebp", ["-quiet", "-q", "82", png, "-o", out])) * 1e3;

/** ImageMagick's PSNR of two images (it reports on stderr, and exits 1 when they differ at all). */
function psnr(file: string, reference: string): string {
  const result = spawnSync("compare", ["-metric", "PSNR", file, reference, "null:"], { encoding: "utf8" });
  return result.stderr.trim().split(/\s/)[0] ?? "?";
}

const spread = (values: readonly number[]) => `[${Math.min(...values).toFixed(1)}-${Math.max(...values).toFixed(1)}]`;

const script = await pageScript(join(here, "bench-page.ts"), { globalName: "B", target: "es2022", minify: true });

const browser = await launchChromium();
try {
  const page = await openPage(browser);
  await page.addScriptTag({ content: script });
  type Bench = typeof BenchPage;
  const fonts = await page.evaluate((layout) => (window as unknown as { B: Bench }).B.loadFonts(layout), shared);
  const pixels = await page.evaluate(
    ([layout, aspect]) => (window as unknown as { B: Bench }).B.pixelsPng(layout, aspect),
    [shared, PAGE_ASPECT] as const,
  );
  const png = join(folder, "preview.png");
  writeFileSync(png, Buffer.from(pixels.base64, "base64"));

  const ours = await page.evaluate(
    ([layout, aspect, rounds]) => (window as unknown as { B: Bench }).B.previews(layout, aspect, rounds),
    [shared, PAGE_ASPECT, ROUNDS + 1] as const,
  );
  const oursMs = ours.ms.slice(1);
  const webp = Buffer.from(ours.base64, "base64");
  if (webp.subarray(0, 4).toString("latin1") !== "RIFF" || webp.subarray(8, 12).toString("latin1") !== "WEBP") {
    throw new Error("the page did not write WebP");
  }
  writeFileSync(join(folder, "ours.webp"), webp);

  const peerFile = join(folder, "cwebp.webp");
  cwebpMs(png, peerFile);
  const peerMs = Array.from({ length: ROUNDS }, () => cwebpMs(png, peerFile));
  const peerBytes = statSync(peerFile).size;

  console.log(
    `shared-layout preview: "${template.name}", ${pixels.width} x ${pixels.height} px, fonts ${fonts.join(", ")}; ${ROUNDS} rounds`,
  );
  console.log(
    `  ms:    ours ${median(oursMs).toFixed(1)} ${spread(oursMs)}, cwebp -q 82 ${median(peerMs).toFixed(1)} ${spread(peerMs)}, ` +
      `ratio ${(median(oursMs) / median(peerMs)).toFixed(2)} (ours / cwebp; goal <= 3)`,
  );
  console.log(
    `  bytes: ours ${webp.length}, cwebp ${peerBytes}, ratio ${(webp.length / peerBytes).toFixed(2)} (ours / cwebp; goal <= 1.1)`,
  );
  // Sizes compare only at a like quality: each file decoded back against the pixels it was made from.
  console.log(
    `  PSNR against the PNG (dB): ours ${psnr(join(folder, "ours.webp"), png)}, cwebp ${psnr(peerFile, png)}`,
  );
} finally {
  await browser.close();
}
