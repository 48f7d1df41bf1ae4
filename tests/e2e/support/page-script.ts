import { build } from "esbuild";
import type { Page } from "playwright-core";

/** Source text bundled as if it were a file of `resolveDir`. */
export interface SourceEntry {
  readonly contents: string;
  readonly resolveDir: string;
}

export interface PageScriptOptions {
  /** The name the module's exports get on the page's window. */
  readonly globalName?: string;
  /** A classic script unless a module is asked for (a module worker). */
  readonly format?: "iife" | "esm";
  readonly define?: Record<string, string>;
  readonly target?: string;
  readonly platform?: "browser";
  readonly minify?: boolean;
}

/** A module of the page's side (a file, or source text) bundled into one classic script. */
export async function pageScript(entry: string | SourceEntry, options: PageScriptOptions = {}): Promise<string> {
  const bundled = await build({
    ...(typeof entry === "string" ? { entryPoints: [entry] } : { stdin: { ...entry, loader: "ts" } }),
    bundle: true,
    format: "iife",
    write: false,
    logLevel: "silent",
    ...options,
  });
  return bundled.outputFiles[0]?.text ?? "";
}

/**
 * Serves `script` at `address` on the shell's `origin` and adds it to the page as a script of that origin: the
 * shell's content policy allows no inline script.
 */
export async function addOriginScript(page: Page, origin: string, address: string, script: string): Promise<void> {
  await page.route(`${origin}${address}`, (route) => route.fulfill({ body: script, contentType: "text/javascript" }));
  await page.addScriptTag({ url: address });
}
