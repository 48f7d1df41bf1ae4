// What the shell's window gives its page, given by hand to a page a benchmark opens from outside the window.
import { readdirSync } from "node:fs";
import { availableParallelism, totalmem } from "node:os";
import { fileURLToPath } from "node:url";
import type { Page } from "playwright-core";

const ASSETS = fileURLToPath(new URL("../../apps/web/dist/assets", import.meta.url));

/** The address the shell serves the page's built script `name` at (photo-worker: /assets/photo-worker-[hash].js). */
export function builtScriptAddress(name: string): string {
  const file = readdirSync(ASSETS).find((entry) => entry.startsWith(`${name}-`) && entry.endsWith(".js"));
  if (!file) throw new Error(`no ${name} in apps/web/dist/assets: run make web first`);
  return `/assets/${file}`;
}

/** The machine's figures, as the window's start script hands them to the page. */
export const machineFigures = () => ({
  cores: availableParallelism(),
  memoryGb: Math.round((totalmem() / 2 ** 30) * 10) / 10,
});

/** Gives every document `page` opens from now on the machine's figures. */
export async function addMachineFigures(page: Page, figures = machineFigures()): Promise<void> {
  await page.addInitScript((given) => {
    (window as unknown as { quilmoraMachine: unknown }).quilmoraMachine = given;
  }, figures);
}

const PICKED_FILES = "bench-files";

/**
 * Picks `files` through a file input of the id "bench-files", where the benchmark pages read them: the browser then
 * reads them from the disk as it does a user's pick.
 */
export async function pickFiles(page: Page, files: readonly string[]): Promise<void> {
  await page.evaluate((id) => {
    if (document.getElementById(id)) return;
    const input = document.createElement("input");
    input.type = "file";
    input.multiple = true;
    input.id = id;
    document.body.append(input);
  }, PICKED_FILES);
  await page.setInputFiles(`#${PICKED_FILES}`, [...files]);
}
