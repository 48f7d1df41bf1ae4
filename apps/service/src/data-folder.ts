import { randomBytes } from "node:crypto";
import { closeSync, fsyncSync, mkdirSync, openSync, readFileSync, renameSync, writeSync } from "node:fs";
import { dirname, join } from "node:path";

const KEY_BYTES = 32;

/** Creates the service's data folder, private to this user, when it does not exist yet. */
export function prepareDataFolder(dir: string): void {
  mkdirSync(dir, { recursive: true, mode: 0o700 });
}

/**
 * Written to a ".tmp" file, fsynced, renamed over the target, then the folder fsynced: a power cut leaves
 * either the old file or the new one whole.
 */
export function writeFileAtomic(path: string, data: Uint8Array, mode: number): void {
  const temp = `${path}.tmp`;
  const fd = openSync(temp, "w", mode);
  try {
    writeSync(fd, data);
    fsyncSync(fd);
  } finally {
    closeSync(fd);
  }
  renameSync(temp, path);
  const folder = openSync(dirname(path), "r");
  try {
    fsyncSync(folder);
  } finally {
    closeSync(folder);
  }
}

/**
 * The service's secret key (HMAC key for sign-in codes), made on first start. It lives beside the database
 * but not inside it, so a copy of the database alone cannot be used to try all million codes offline.
 */
export function loadOrCreateKey(dir: string): Buffer {
  const path = join(dir, "secret.key");
  let existing: Buffer | undefined;
  try {
    existing = readFileSync(path);
  } catch (error) {
    if ((error as NodeJS.ErrnoException).code !== "ENOENT") throw error;
  }
  if (existing !== undefined) {
    if (existing.length !== KEY_BYTES) throw new Error(`${path} is damaged (expected ${KEY_BYTES} bytes)`);
    return existing;
  }
  const key = randomBytes(KEY_BYTES);
  writeFileAtomic(path, key, 0o600);
  return key;
}
