// The served font faces, read from the @fontsource packages' style sheets: one entry per family, weight, style
// and subset, naming the woff2 file and its unicode-range. Only the subsets Vietnamese albums need are kept.
import { existsSync, readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { z } from "zod";
import { FONT_FACES, type FontFace } from "../src/fonts/font-faces";

export const KEPT_SUBSETS = ["latin", "latin-ext", "vietnamese"] as const;
export type FontSubset = (typeof KEPT_SUBSETS)[number];
export type FontStyle = "normal" | "italic";

/** The letters every served weight and style must cover. */
export const VIETNAMESE_SAMPLE = "Aăâđêôơư ÀÁẢÃẠ";

export interface FontManifestEntry {
  readonly family: string;
  readonly weight: number;
  readonly style: FontStyle;
  readonly subset: FontSubset;
  /** The npm package folder name under @fontsource. */
  readonly package: string;
  /** The woff2 file's name inside the package's "files" folder. */
  readonly file: string;
  readonly unicodeRange: string;
}

export const fontPackageName = (family: string): string => family.toLowerCase().replaceAll(" ", "-");

interface CssFace {
  family: string;
  style: string;
  weight: number;
  file: string;
  unicodeRange: string;
}

const FACE_BLOCK = /@font-face\s*{([^}]*)}/g;
const property = (block: string, name: string): string | undefined =>
  new RegExp(`(?:^|[;{\\s])${name}\\s*:\\s*([^;]+);`).exec(block)?.[1]?.trim();

export function parseFontFaces(css: string): CssFace[] {
  const faces: CssFace[] = [];
  for (const [, block = ""] of css.matchAll(FACE_BLOCK)) {
    const woff2 = /url\(\.\/files\/([A-Za-z0-9._-]+\.woff2)\)/.exec(block)?.[1];
    const family = property(block, "font-family")?.replace(/^['"]|['"]$/g, "");
    const weight = Number(property(block, "font-weight"));
    const style = property(block, "font-style");
    const unicodeRange = property(block, "unicode-range");
    if (woff2 && family && style && unicodeRange && Number.isInteger(weight)) {
      faces.push({ family, style, weight, file: woff2, unicodeRange });
    }
  }
  return faces;
}

/** Whether a CSS unicode-range list ("U+0000-00FF,U+0131") holds the code point. */
export function rangeCovers(unicodeRange: string, codePoint: number): boolean {
  return unicodeRange.split(",").some((item) => {
    const match = /^\s*U\+([0-9A-Fa-f?]+)(?:-([0-9A-Fa-f]+))?\s*$/.exec(item);
    if (!match?.[1]) return false;
    if (match[1].includes("?")) {
      const low = parseInt(match[1].replaceAll("?", "0"), 16);
      const high = parseInt(match[1].replaceAll("?", "F"), 16);
      return codePoint >= low && codePoint <= high;
    }
    const low = parseInt(match[1], 16);
    const high = match[2] ? parseInt(match[2], 16) : low;
    return codePoint >= low && codePoint <= high;
  });
}

export type ReadPackageCss = (packageName: string, cssFile: string) => string | undefined;

/** Reads a style sheet of an installed @fontsource package; undefined when the package or file is missing. */
export function installedPackageCss(from: string): ReadPackageCss {
  const require = createRequire(from);
  return (packageName, cssFile) => {
    try {
      const root = dirname(require.resolve(`@fontsource/${packageName}/package.json`));
      return readFileSync(join(root, cssFile), "utf8");
    } catch {
      return undefined;
    }
  };
}

const subsetOf = (file: string, packageName: string, weight: number, style: string): FontSubset | undefined => {
  const suffix = `-${weight}-${style}.woff2`;
  if (!file.startsWith(`${packageName}-`) || !file.endsWith(suffix)) return undefined;
  const subset = file.slice(packageName.length + 1, file.length - suffix.length);
  return (KEPT_SUBSETS as readonly string[]).includes(subset) ? (subset as FontSubset) : undefined;
};

/**
 * Every promised weight and italic of every library face, or a list of problems naming the families that lack
 * a weight, an italic or the Vietnamese letters.
 */
export function buildFontManifest(
  readCss: ReadPackageCss,
  faces: readonly FontFace[] = FONT_FACES,
): { ok: true; entries: FontManifestEntry[] } | { ok: false; problems: string[] } {
  const entries: FontManifestEntry[] = [];
  const problems: string[] = [];
  const sample = [...new Set([...VIETNAMESE_SAMPLE.replaceAll(" ", "")].map((c) => c.codePointAt(0) ?? 0))];
  for (const face of faces) {
    const packageName = fontPackageName(face.family);
    const styles: FontStyle[] = face.italic ? ["normal", "italic"] : ["normal"];
    for (const weight of face.weights) {
      for (const style of styles) {
        const label = `${face.family} ${weight}${style === "italic" ? " italic" : ""}`;
        const css = readCss(packageName, style === "italic" ? `${weight}-italic.css` : `${weight}.css`);
        if (css === undefined) {
          problems.push(`${label}: @fontsource/${packageName} has no such style sheet`);
          continue;
        }
        const kept = parseFontFaces(css).flatMap((parsed) => {
          const subset = subsetOf(parsed.file, packageName, weight, style);
          const matches = parsed.family === face.family && parsed.weight === weight && parsed.style === style;
          return subset && matches
            ? [
                {
                  family: face.family,
                  weight,
                  style,
                  subset,
                  package: packageName,
                  file: parsed.file,
                  unicodeRange: parsed.unicodeRange,
                },
              ]
            : [];
        });
        const missing = sample.filter((code) => !kept.some((entry) => rangeCovers(entry.unicodeRange, code)));
        if (kept.length === 0) problems.push(`${label}: no latin, latin-ext or vietnamese face`);
        else if (missing.length > 0) {
          problems.push(`${label}: lacks ${missing.map((code) => String.fromCodePoint(code)).join("")}`);
        }
        entries.push(...kept);
      }
    }
  }
  return problems.length > 0 ? { ok: false, problems } : { ok: true, entries };
}

/** Where the build writes the manifest. */
export const FONT_MANIFEST_FILE = fileURLToPath(new URL("../generated/font-manifest.json", import.meta.url));

const entrySchema = z.object({
  family: z.string(),
  weight: z.number().int(),
  style: z.enum(["normal", "italic"]),
  subset: z.enum(KEPT_SUBSETS),
  package: z.string().regex(/^[a-z0-9-]+$/),
  file: z.string().regex(/^[a-z0-9-]+\.woff2$/),
  unicodeRange: z.string().regex(/^[U+0-9A-Fa-f?,\s-]+$/),
});
export const fontManifestSchema = z.object({ version: z.literal(1), entries: z.array(entrySchema) });

/**
 * The manifest the build wrote, or, before any build (a test run from a fresh checkout), the same manifest
 * built from the installed packages. Throws naming the families that fail the promise.
 */
export function loadFontManifest(readCss: ReadPackageCss, file = FONT_MANIFEST_FILE): FontManifestEntry[] {
  if (existsSync(file)) return fontManifestSchema.parse(JSON.parse(readFileSync(file, "utf8"))).entries;
  const built = buildFontManifest(readCss);
  if (!built.ok) throw new Error(`fonts: ${built.problems.join("; ")}`);
  return built.entries;
}
