// The browser side of the renderer's tests: Debian's Chromium through playwright-core, one browser per test
// file, pages on a made-up origin whose every request is answered from here (no port, no network): the
// renderer bundle, the library's fonts from the installed @fontsource files, patterns and fixture files.
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { build } from "esbuild";
import { chromium, type Browser, type Page } from "playwright-core";
import { PNG } from "pngjs";
import { installedPackageCss, loadFontManifest, type FontManifestEntry } from "@quilmora/library/font-manifest";
import { patternSvg } from "../../library/generator/patterns";

export const ORIGIN = "http://quilmora.test";
const HERE = dirname(fileURLToPath(import.meta.url));
const require = createRequire(import.meta.url);

export async function launchChromium(): Promise<Browser> {
  return chromium.launch({
    executablePath: process.env.QUILMORA_CHROMIUM ?? "/usr/bin/chromium",
    headless: true,
    args: [
      "--no-sandbox",
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      // Software rendering with the same colour handling on every machine.
      "--force-color-profile=srgb",
    ],
  });
}

let bundle: Promise<string> | undefined;

/** The renderer and the test harness as one script that sets `window.R`. */
export function harnessBundle(): Promise<string> {
  bundle ??= build({
    entryPoints: [join(HERE, "harness.ts")],
    bundle: true,
    format: "iife",
    globalName: "R",
    target: "es2022",
    write: false,
    logLevel: "silent",
  }).then((result) => result.outputFiles[0]!.text);
  return bundle;
}

interface FontFiles {
  readonly css: (family: string) => string | undefined;
  readonly file: (name: string) => string | undefined;
}

let fonts: FontFiles | undefined;

function fontFiles(): FontFiles {
  if (fonts) return fonts;
  const entries = loadFontManifest(installedPackageCss(import.meta.url));
  const byFamily = new Map<string, FontManifestEntry[]>();
  const files = new Map<string, string>();
  for (const entry of entries) {
    byFamily.set(entry.family, [...(byFamily.get(entry.family) ?? []), entry]);
    const root = dirname(require.resolve(`@fontsource/${entry.package}/package.json`));
    files.set(entry.file, join(root, "files", entry.file));
  }
  const rule = (e: FontManifestEntry) =>
    `@font-face{font-family:'${e.family}';font-style:${e.style};font-weight:${e.weight};` +
    `src:url(files/${e.file}) format('woff2');unicode-range:${e.unicodeRange};}`;
  fonts = {
    css: (family) => byFamily.get(family)?.map(rule).join("\n"),
    file: (name) => files.get(name),
  };
  return fonts;
}

export interface PageOptions {
  /** Extra files by path. */
  readonly files?: ReadonlyMap<string, { body: Buffer | string; type: string }>;
  /**
   * Font style sheets (true: and so their files) fail, as when offline; an object, read at each request, says
   * which of the two fail, so that a test can bring them back.
   */
  readonly fontsOffline?: boolean | { sheets: boolean; files: boolean };
  /** Runs before any script of the page, to take away a capability. */
  readonly init?: string;
  /** Counts requests by path. */
  readonly requests?: Map<string, number>;
}

export async function openPage(browser: Browser, options: PageOptions = {}): Promise<Page> {
  const context = await browser.newContext();
  const page = await context.newPage();
  const script = await harnessBundle();
  page.on("pageerror", (error) => console.error("page error:", error));
  await page.route(`${ORIGIN}/**`, async (route) => {
    const url = new URL(route.request().url());
    options.requests?.set(url.pathname, (options.requests.get(url.pathname) ?? 0) + 1);
    const extra = options.files?.get(url.pathname);
    if (url.pathname === "/") {
      return route.fulfill({ contentType: "text/html", body: "<!doctype html><meta charset=utf-8><body>" });
    }
    if (url.pathname === "/harness.js") return route.fulfill({ contentType: "text/javascript", body: script });
    if (extra) return route.fulfill({ contentType: extra.type, body: extra.body });
    const outage = options.fontsOffline;
    if (url.pathname === "/api/fonts/css2") {
      if (outage === true || (outage && outage.sheets)) return route.abort("internetdisconnected");
      const family = (url.searchParams.get("family") ?? "").split(":")[0]!;
      const css = fontFiles().css(family);
      return css ? route.fulfill({ contentType: "text/css", body: css }) : route.fulfill({ status: 400, body: "" });
    }
    const font = /^\/api\/fonts\/files\/([a-z0-9-]+\.woff2)$/.exec(url.pathname)?.[1];
    if (font && outage && outage !== true && outage.files) return route.abort("internetdisconnected");
    const fontPath = font ? fontFiles().file(font) : undefined;
    if (fontPath) return route.fulfill({ contentType: "font/woff2", body: readFileSync(fontPath) });
    const pattern = /^\/library\/textures\/([a-z0-9-]+)\.svg$/.exec(url.pathname)?.[1];
    if (pattern) return route.fulfill({ contentType: "image/svg+xml", body: patternSvg(pattern) });
    return route.fulfill({ status: 404, body: "" });
  });
  if (options.init) await page.addInitScript(options.init);
  await page.goto(`${ORIGIN}/`);
  await page.addScriptTag({ url: "/harness.js" });
  return page;
}

export interface Rgba {
  readonly width: number;
  readonly height: number;
  readonly data: Uint8Array;
}

export function fromBase64(value: { width: number; height: number; data: string }): Rgba {
  return { width: value.width, height: value.height, data: new Uint8Array(Buffer.from(value.data, "base64")) };
}

export function encodePng(image: Rgba): Buffer {
  const png = new PNG({ width: image.width, height: image.height });
  png.data = Buffer.from(image.data);
  return PNG.sync.write(png, { colorType: 6 });
}

export function decodePng(bytes: Buffer): Rgba {
  const png = PNG.sync.read(bytes);
  return { width: png.width, height: png.height, data: new Uint8Array(png.data) };
}

export const GOLDEN_DIR = join(HERE, "goldens");

/** A red wax seal with a soft transparent edge. */
function sealPng(): Buffer {
  const side = 120;
  const data = new Uint8Array(side * side * 4);
  for (let y = 0; y < side; y++) {
    for (let x = 0; x < side; x++) {
      const d = Math.hypot(x - side / 2 + 0.5, y - side / 2 + 0.5) / (side / 2);
      const i = (y * side + x) * 4;
      const ring = d > 0.7 && d < 0.78 ? 40 : 0;
      data.set([178 - ring, 34, 52, Math.round(255 * Math.min(1, Math.max(0, (1 - d) * 12)))], i);
    }
  }
  return encodePng({ width: side, height: side, data });
}

const LETTERING =
  '<path d="M10 80 L30 10 L50 80 Z M60 10 h12 v58 h26 v12 h-38 Z M110 10 h40 v12 h-28 v16 h24 v12 h-24 v18 h28 v12 h-40 Z"/>' +
  '<path d="M200 30 C200 5 240 5 240 30 C240 5 280 5 280 30 C280 55 240 70 240 85 C240 70 200 55 200 30 Z"/>';

/** Library-like images the fixtures name: a decoration and two pieces of lettering art. */
export function fixtureFiles(): Map<string, { body: Buffer | string; type: string }> {
  const svg = (fill: string) =>
    `<svg xmlns="http://www.w3.org/2000/svg" width="300" height="90" viewBox="0 0 300 90"><g fill="${fill}">${LETTERING}</g></svg>`;
  return new Map([
    ["/fixtures/seal.png", { body: sealPng(), type: "image/png" }],
    ["/fixtures/ty-black.svg", { body: svg("#000"), type: "image/svg+xml" }],
    [
      "/fixtures/ty-colour.svg",
      { body: svg("#2E6B8A").replace('<path d="M200', '<path fill="#C0392B" d="M200'), type: "image/svg+xml" },
    ],
  ]);
}
