import type { FastifyInstance } from "fastify";
import { createReadStream } from "node:fs";
import { createRequire } from "node:module";
import { dirname, join } from "node:path";
import {
  installedPackageCss,
  loadFontManifest,
  type FontManifestEntry,
  type FontStyle,
} from "@quilmora/library/font-manifest";
import { fail } from "../http/replies";

const require = createRequire(import.meta.url);
const YEAR_SECONDS = 365 * 24 * 60 * 60;

export interface FontCatalog {
  /** Faces of one family, in manifest order. */
  readonly byFamily: ReadonlyMap<string, readonly FontManifestEntry[]>;
  /** A file name to its path on disk: the only files this service hands out. */
  readonly files: ReadonlyMap<string, string>;
}

export function fontCatalog(entries: readonly FontManifestEntry[]): FontCatalog {
  const byFamily = new Map<string, FontManifestEntry[]>();
  const files = new Map<string, string>();
  const roots = new Map<string, string>();
  for (const entry of entries) {
    byFamily.set(entry.family, [...(byFamily.get(entry.family) ?? []), entry]);
    let root = roots.get(entry.package);
    if (root === undefined) {
      root = dirname(require.resolve(`@fontsource/${entry.package}/package.json`));
      roots.set(entry.package, root);
    }
    files.set(entry.file, join(root, "files", entry.file));
  }
  return { byFamily, files };
}

let installed: FontCatalog | undefined;

/** Read once per process: the manifest does not change while the service runs. */
export function installedFontCatalog(): FontCatalog {
  installed ??= fontCatalog(loadFontManifest(installedPackageCss(import.meta.url)));
  return installed;
}

type Axis = { style: FontStyle; weight: number };
type Request = { ok: true; family: string; axes: Axis[] } | { ok: false; reason: string };

const WEIGHT = /^[1-9]\d{2}$/;

/** "Lora:ital,wght@0,400;1,400", "Anton:wght@400" or a bare family (its regular face). */
export function parseFamilyParam(value: string): Request {
  const colon = value.indexOf(":");
  const family = colon < 0 ? value : value.slice(0, colon);
  if (family === "") return { ok: false, reason: "bad_family" };
  if (colon < 0) return { ok: true, family, axes: [{ style: "normal", weight: 400 }] };
  const spec = value.slice(colon + 1);
  const at = spec.indexOf("@");
  const names = spec.slice(0, at < 0 ? spec.length : at);
  const tuples = at < 0 ? [] : spec.slice(at + 1).split(";");
  if (tuples.length === 0 || (names !== "wght" && names !== "ital,wght")) return { ok: false, reason: "bad_axis" };
  const axes: Axis[] = [];
  for (const tuple of tuples) {
    const parts = tuple.split(",");
    if (names === "wght" && parts.length === 1 && WEIGHT.test(parts[0] ?? "")) {
      axes.push({ style: "normal", weight: Number(parts[0]) });
    } else if (
      names === "ital,wght" &&
      parts.length === 2 &&
      /^[01]$/.test(parts[0] ?? "") &&
      WEIGHT.test(parts[1] ?? "")
    ) {
      axes.push({ style: parts[0] === "1" ? "italic" : "normal", weight: Number(parts[1]) });
    } else {
      return { ok: false, reason: "bad_axis" };
    }
  }
  return { ok: true, family, axes };
}

const cssString = (text: string) => `'${text.replace(/['\\\n]/g, "")}'`;

function fontFaceRule(entry: FontManifestEntry): string {
  return [
    `/* ${entry.subset} */`,
    "@font-face {",
    `  font-family: ${cssString(entry.family)};`,
    `  font-style: ${entry.style};`,
    `  font-weight: ${entry.weight};`,
    "  font-display: swap;",
    `  src: url(files/${entry.file}) format('woff2');`,
    `  unicode-range: ${entry.unicodeRange};`,
    "}",
  ].join("\n");
}

/**
 * The library's fonts, self-hosted in the web-font service's address form: "/api/fonts/css2" answers the
 * style sheet of one family, "/api/fonts/files/<name>.woff2" the faces it names. Files are looked up by name
 * in the manifest; no part of a request ever becomes a path.
 */
export function registerFontRoutes(app: FastifyInstance, catalog: FontCatalog): void {
  app.get("/api/fonts/css2", async (request, reply) => {
    const query = request.query as Record<string, unknown>;
    const family = query.family;
    if (typeof family !== "string") return fail(reply, 400, "bad_family");
    if (query.display !== undefined && query.display !== "swap") return fail(reply, 400, "bad_display");
    const parsed = parseFamilyParam(family);
    if (!parsed.ok) return fail(reply, 400, parsed.reason);
    const faces = catalog.byFamily.get(parsed.family);
    if (!faces) return fail(reply, 400, "unknown_family");
    const rules: string[] = [];
    for (const axis of parsed.axes) {
      const matching = faces.filter((face) => face.style === axis.style && face.weight === axis.weight);
      if (matching.length === 0) return fail(reply, 400, axis.style === "italic" ? "no_italic" : "missing_weight");
      rules.push(...matching.map(fontFaceRule));
    }
    return reply
      .header("content-type", "text/css; charset=utf-8")
      .header("cache-control", "public, max-age=86400")
      .send(`${rules.join("\n\n")}\n`);
  });

  app.get("/api/fonts/files/:name", async (request, reply) => {
    const { name } = request.params as { name: string };
    const path = catalog.files.get(name);
    if (path === undefined) return fail(reply, 404, "not_found");
    return reply
      .header("content-type", "font/woff2")
      .header("cache-control", `public, max-age=${YEAR_SECONDS}, immutable`)
      .send(createReadStream(path));
  });
}
