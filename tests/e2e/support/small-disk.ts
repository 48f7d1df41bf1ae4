import { execFile } from "node:child_process";
import { mkdir } from "node:fs/promises";
import path from "node:path";
import { promisify } from "node:util";

const run = promisify(execFile);

/**
 * A folder on a nearly full disk: QMR_E2E_SMALL_DISK when set, else a 512 KiB tmpfs mounted under `home` (root
 * only; `mounted` tells the caller to unmount it). Null when neither is possible.
 */
export async function smallDisk(home: string): Promise<{ folder: string; mounted: boolean } | null> {
  const given = process.env.QMR_E2E_SMALL_DISK ?? "";
  if (given) return { folder: given, mounted: false };
  if (process.getuid?.() !== 0) return null;
  const folder = path.join(home, "small-disk");
  await mkdir(folder, { recursive: true });
  await run("mount", ["-t", "tmpfs", "-o", "size=512k", "tmpfs", folder]);
  return { folder, mounted: true };
}
