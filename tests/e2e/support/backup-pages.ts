import { execFile } from "node:child_process";
import { existsSync } from "node:fs";
import { readFile, utimes, writeFile } from "node:fs/promises";
import path from "node:path";
import { promisify } from "node:util";
import type { Page } from "playwright-core";
import { writeJpeg } from "./generated-jpeg";

const run = promisify(execFile);

/** What the page's databases hold of an album's photos and my images, by content digest. */
export interface StoredDigests {
  /** Photo id to the SHA-256 of its 512 and 1600 previews. */
  readonly previews: Record<string, [string, string]>;
  /** My-image id to the SHA-256 of its file. */
  readonly assets: Record<string, string>;
  readonly photoCount: number;
}

/** Digests of every stored preview and my-image file, read inside the page. */
export function storedDigests(page: Page): Promise<StoredDigests> {
  return page.evaluate(async () => {
    const hex = async (blob: Blob) =>
      Array.from(new Uint8Array(await crypto.subtle.digest("SHA-256", await blob.arrayBuffer())), (byte) =>
        byte.toString(16).padStart(2, "0"),
      ).join("");
    const all = (name: string, store: string) =>
      new Promise<{ keys: IDBValidKey[]; values: unknown[] }>((resolve, reject) => {
        const open = indexedDB.open(name);
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const db = open.result;
          if (!db.objectStoreNames.contains(store)) {
            db.close();
            resolve({ keys: [], values: [] });
            return;
          }
          const transaction = db.transaction(store);
          const keys = transaction.objectStore(store).getAllKeys();
          const values = transaction.objectStore(store).getAll();
          transaction.oncomplete = () => {
            db.close();
            resolve({ keys: keys.result, values: values.result });
          };
          transaction.onerror = () => reject(transaction.error);
        };
      });
    const blobs = await all("quilmora", "photoBlobs");
    const previews: Record<string, [string, string]> = {};
    for (let index = 0; index < blobs.keys.length; index++) {
      const [id, level] = String(blobs.keys[index]).split("|");
      if (level !== "512" && level !== "1600") continue;
      const pair = (previews[id!] ??= ["", ""]);
      pair[level === "512" ? 0 : 1] = await hex(blobs.values[index] as Blob);
    }
    const assets: Record<string, string> = {};
    for (const row of (await all("quilmora-anh-cua-toi", "assets")).values as { id: string; file: Blob }[])
      assets[row.id] = await hex(row.file);
    const photoCount = (await all("quilmora", "photoMeta")).keys.length;
    return { previews, assets, photoCount };
  });
}

/** Twelve photos that no similarity test takes for one another: a colour each, with stripes at its own angle. */
export async function weddingPhotos(folder: string, count = 12): Promise<string[]> {
  const files: string[] = [];
  for (let k = 0; k < count; k++) {
    const file = path.join(folder, `IMG_${String(k + 1).padStart(4, "0")}.jpg`);
    const [width, height] = k % 3 === 2 ? [400, 600] : [600, 400];
    const hue = (k * 360) / count;
    const base = hsl(hue);
    const period = 6 + 3 * k;
    await writeJpeg(file, width, height, (i) => {
      const x = i % width;
      const y = Math.floor(i / width);
      const stripe = Math.floor((k % 2 === 0 ? x + (k + 1) * y * 0.1 : y + (k + 1) * x * 0.1) / period) % 2;
      const light = 0.45 + 0.4 * (y / height);
      return base.map((channel) => Math.round(channel * light * (stripe ? 1 : 0.55))) as [number, number, number];
    });
    // Shot minutes apart, as a wedding's moments are: files written in the same second would be taken for a burst
    // of one moment, and the album's planner leaves all but the best of such a burst out.
    const shot = new Date(Date.UTC(2026, 4, 16, 9, 0) + k * 5 * 60_000);
    await utimes(file, shot, shot);
    files.push(file);
  }
  return files;
}

function hsl(hue: number): [number, number, number] {
  const f = (n: number) => {
    const k = (n + hue / 30) % 12;
    return 255 * (0.5 - 0.5 * Math.max(-1, Math.min(k - 3, 9 - k, 1)));
  };
  return [f(0), f(8), f(4)];
}

/** A small studio logo as a PNG, drawn by ImageMagick. */
export async function studioLogo(file: string): Promise<string> {
  await run("convert", [
    "-size",
    "160x80",
    "gradient:#c0392b-#2c3e50",
    "-fill",
    "white",
    "-draw",
    "circle 40,40 40,70",
    file,
  ]);
  return file;
}

/** The names of the album cards on the list. */
export async function albumNames(page: Page): Promise<string[]> {
  await page.locator(".home-grid, .home-start").first().waitFor({ timeout: 30_000 });
  return page.locator(".album-card-name").allInnerTexts();
}

/** Adds `part` to the kept run's report.json, which both backup tests write into. */
export async function addToReport(root: string, part: Record<string, unknown>): Promise<void> {
  const file = path.join(root, "report.json");
  const earlier = existsSync(file) ? (JSON.parse(await readFile(file, "utf8")) as Record<string, unknown>) : {};
  await writeFile(file, `${JSON.stringify({ ...earlier, ...part }, null, 2)}\n`);
}

/** Signs `email` in on the shell's sign-in page and waits until the page opened another; gives the origin. */
export async function submitSignIn(
  page: Page,
  code: (email: string) => Promise<string>,
  email: string,
): Promise<string> {
  await page.locator("h1", { hasText: "Đăng nhập Quilmora" }).waitFor({ timeout: 30_000 });
  const origin = new URL(page.url()).origin;
  await page.getByLabel("Email").fill(email);
  await page.getByRole("button", { name: "Gửi mã đăng nhập" }).click();
  // The code field appears once the service has mailed the code.
  const codeField = page.getByLabel("Mã đăng nhập");
  await codeField.waitFor({ timeout: 30_000 });
  await codeField.fill(await code(email));
  await page.getByRole("button", { name: "Đăng nhập", exact: true }).click();
  await page.waitForURL((url) => url.pathname !== "/dang-nhap");
  return origin;
}

/** Signs `email` in on the shell's sign-in page and waits for the album list. */
export async function signInShell(
  page: Page,
  code: (email: string) => Promise<string>,
  email: string,
): Promise<string> {
  const origin = await submitSignIn(page, code, email);
  await page.waitForURL(`${origin}/album`);
  return origin;
}

/** The new-album form filled on a fresh profile, where the first album takes longer than the shared helper waits. */
export async function newAlbum(page: Page, origin: string, name: string): Promise<string> {
  await page.goto(`${origin}/album/moi`);
  await page.getByLabel("Tên album").fill(name);
  await page.getByRole("button", { name: "Tiếp tục: chọn ảnh" }).click();
  await page.waitForURL(/\/album\/[0-9a-f]{16}\/anh$/, { timeout: 120_000 });
  return new URL(page.url()).pathname.split("/")[2]!;
}
