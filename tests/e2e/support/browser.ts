import { chromium, type Browser, type BrowserContext } from "playwright-core";

export const chromiumPath = () => process.env.QUILMORA_CHROMIUM ?? "/usr/bin/chromium";

/** Nothing that reaches out to the network on its own; headless is asked for apart. */
export const CHROMIUM_ARGS = [
  "--no-sandbox",
  "--disable-gpu",
  "--disable-quic",
  "--no-first-run",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
];

/**
 * Debian's Chromium. Its new contexts are off the record: their storage stays in memory. `args` are switches added
 * to CHROMIUM_ARGS (a benchmark's, say, that gives every page a renderer of its own). Headless, it hides scroll bars
 * unless `scrollbars` asks for them: a test of what fits in a column needs the room a window's scroll bar takes.
 */
export async function launchChromium(
  options: { args?: readonly string[]; scrollbars?: boolean } = {},
): Promise<Browser> {
  return chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: [...CHROMIUM_ARGS, ...(options.args ?? [])],
    ...(options.scrollbars ? { ignoreDefaultArgs: ["--hide-scrollbars"] } : {}),
  });
}

/** The same Chromium with a profile of its own in `dir`, kept on the disk as a user's is. */
export async function launchChromiumProfile(dir: string): Promise<BrowserContext> {
  return chromium.launchPersistentContext(dir, { executablePath: chromiumPath(), headless: true, args: CHROMIUM_ARGS });
}

/**
 * tsx compiles a named function with a call to its `__name` helper, which a page does not have: a script run by
 * tsx (a benchmark) adds this to every page it hands such functions to `evaluate`.
 */
export const TSX_NAME_HELPER = "globalThis.__name = (fn) => fn;";
