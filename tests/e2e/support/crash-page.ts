import type { BrowserContext, Page } from "playwright-core";

/** What the shell's start script sets before any page script runs, for pages opened after the first one. */
export async function markDesktopWindow(context: BrowserContext): Promise<void> {
  await context.addInitScript(() => {
    Object.assign(window, { __QUILMORA_DESKTOP__: { version: "1.3.0", platform: "linux", arch: "x64" } });
  });
}

/** The page's ledger of runs as stored. */
export function runLedger(page: Page): Promise<{ runs: { busy: string[] }[]; crashes: number; safeMode: boolean }> {
  return page.evaluate(() => JSON.parse(localStorage.getItem("quilmora.run.v1") ?? "null"));
}

/** Kills the page's renderer through DevTools, as a crash would. */
export async function crashPage(page: Page): Promise<void> {
  const devtools = await page.context().newCDPSession(page);
  const crashed = page.waitForEvent("crash");
  // The reply never comes: the renderer is gone.
  void devtools.send("Page.crash").catch(() => undefined);
  await crashed;
}

/** Merges values into the page's stored settings; they apply from the next load. */
export async function storeSettings(page: Page, values: Record<string, unknown>): Promise<void> {
  await page.evaluate((next) => {
    const stored = JSON.parse(localStorage.getItem("quilmora.settings") ?? "{}") as { values?: object };
    localStorage.setItem("quilmora.settings", JSON.stringify({ ...stored, values: { ...stored.values, ...next } }));
  }, values);
}
