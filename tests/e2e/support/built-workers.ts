import { readdirSync } from "node:fs";
import { readFile } from "node:fs/promises";
import path from "node:path";
import { fileURLToPath } from "node:url";

const ASSETS = fileURLToPath(new URL("../../../apps/web/dist/assets", import.meta.url));

/**
 * The page's built worker for a worker address of a bundled test page: the address ends in the worker's source
 * file ("encode-worker.ts"), the build names its script after it (assets/encode-worker-[hash].js).
 */
export async function builtWorker(address: string): Promise<Buffer> {
  const name = path.basename(address.split("?")[0]!).replace(/\.ts$/, "");
  const file = readdirSync(ASSETS).find((entry) => entry.startsWith(`${name}-`) && entry.endsWith(".js"));
  if (!file) throw new Error(`no ${name} in apps/web/dist/assets: build the page first`);
  return readFile(path.join(ASSETS, file));
}
