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

// Debian's Chromium. Its new contexts are off the record: their storage stays in memory.
export async function launchChromium(): Promise<Browser> {
  return chromium.launch({ executablePath: chromiumPath(), headless: true, args: CHROMIUM_ARGS });
}

/** The same Chromium with a profile of its own in `dir`, kept on the disk as a user's is. */
export async function launchChromiumProfile(dir: string): Promise<BrowserContext> {
  return chromium.launchPersistentContext(dir, { executablePath: chromiumPath(), headless: true, args: CHROMIUM_ARGS });
}
