import { execFile } from "node:child_process";
import { randomFillSync } from "node:crypto";
import { appendFile, mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { promisify } from "node:util";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import type { Album } from "../../packages/domain/src";
import { newAlbum, signInShell } from "./support/backup-pages";
import { startService, type RunningService } from "./support/service";
import { storedAlbum } from "./support/stored-album";
import { startWindowShell, until, windowClass, x11, type WindowShell } from "./support/window-shell";

type Page = WindowShell["page"];

const run = promisify(execFile);

/** A photo of noise, slow to import for its size: it never compresses. */
async function noisePhoto(file: string, width: number, height: number): Promise<void> {
  const ppm = `${file}.ppm`;
  await writeFile(ppm, `P6\n${width} ${height}\n255\n`);
  await appendFile(ppm, randomFillSync(Buffer.alloc(width * height * 3)));
  await run("cjpeg", ["-quality", "90", "-outfile", file, ppm]);
  await rm(ppm);
}

/**
 * The files of the import, in pick order: two 40-megapixel photos, then 22 of 4 megapixels, which import one
 * after another beside the slow two, so that any moment finds files done, files running and files not started.
 */
async function pickedFiles(folder: string): Promise<string[]> {
  const files: string[] = [];
  for (let n = 0; n < 24; n++) {
    const file = path.join(folder, `DSC_${4201 + n}.jpg`);
    if (n < 2) await noisePhoto(file, 8_000, 5_000);
    else await noisePhoto(file, 2_400, 1_600);
    files.push(file);
  }
  return files;
}

/** How many files the photos step's progress counts done; undefined while it shows none. */
async function importedCount(page: Page): Promise<number | undefined> {
  const shown = await page.locator(".photos-progress").textContent({ timeout: 1_000 });
  const done = /(\d+) trên \d+/.exec(shown ?? "")?.[1];
  return done === undefined ? undefined : Number(done);
}

/** The page's photo store: each photo's name and id, and the previews kept by photo id. */
function photoStore(page: Page): Promise<{ photos: { id: string; name: string }[]; previews: string[] }> {
  return page.evaluate(
    () =>
      new Promise<{ photos: { id: string; name: string }[]; previews: string[] }>((resolve, reject) => {
        const open = indexedDB.open("quilmora");
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const transaction = open.result.transaction(["photoMeta", "photoBlobs"]);
          const metas = transaction.objectStore("photoMeta").getAll();
          const blobs = transaction.objectStore("photoBlobs").getAllKeys();
          transaction.oncomplete = () => {
            open.result.close();
            resolve({
              photos: (metas.result as { id: string; name: string }[]).map(({ id, name }) => ({ id, name })),
              previews: (blobs.result as string[]).filter((key) => !key.endsWith("|orig")),
            });
          };
          transaction.onerror = () => reject(transaction.error);
        };
      }),
  );
}

/** Makes the page import as the user's machine would: two or more files side by side. */
async function fourCores(page: Page): Promise<void> {
  await page
    .context()
    .addInitScript(
      () => ((window as unknown as { quilmoraMachine: unknown }).quilmoraMachine = { cores: 4, memoryGb: 8 }),
    );
}

describe.skipIf(!process.env.DISPLAY)("an import cut short by F5 or a close of the window", () => {
  let service: RunningService;
  let shell: WindowShell | undefined;
  let folder: string;
  let files: string[];
  /** Homes a restart reused, which their shells leave in place. */
  const homes: string[] = [];

  beforeAll(async () => {
    folder = await mkdtemp(path.join(tmpdir(), "qmr-import-cut-"));
    files = await pickedFiles(folder);
    service = await startService();
  }, 300_000);

  afterEach(async () => {
    await shell?.stop();
    shell = undefined;
  });

  afterAll(async () => {
    await service?.stop();
    await rm(folder, { recursive: true, force: true });
    for (const home of homes) await rm(home, { recursive: true, force: true });
  });

  // Each trial in a program of its own, whose store holds none of the files yet.
  it.each([
    { how: "F5", after: 1 },
    { how: "F5", after: 4 },
    { how: "F5", after: 8 },
    { how: "close", after: 2 },
    { how: "close", after: 6 },
  ] as const)(
    "$how once $after files are done: the album holds every stored photo in pick order, says how many files were not imported, and a new pick adds just those",
    async ({ how, after }) => {
      const env = { QUILMORA_API_BASE: service.base };
      shell = await startWindowShell({ env });
      shell.page.on("dialog", () => undefined);
      await fourCores(shell.page);
      let page = shell.page;
      const origin = await signInShell(
        page,
        (email) => service.latestCode(email),
        `nhap-do-${how.toLowerCase()}-${after}@studio.test`,
      );
      const picked = files.map((file) => path.basename(file));
      const albumId = await newAlbum(page, origin, "Cưới Lan & Minh");
      const [chooser] = await Promise.all([
        page.waitForEvent("filechooser"),
        page.getByRole("button", { name: "Chọn ảnh trên máy" }).click(),
      ]);
      await chooser.setFiles(files);
      const done = await until(
        async () => {
          const count = await importedCount(page);
          return count !== undefined && count >= after ? count : undefined;
        },
        "the first files imported",
        180_000,
      );

      if (how === "F5") {
        await page.evaluate(() => ((window as unknown as { oldDocument?: boolean }).oldDocument = true));
        expect(await x11("keys", windowClass, "F5")).toBe("1");
        await expect
          .poll(() => page.evaluate(() => (window as unknown as { oldDocument?: boolean }).oldDocument === true), {
            timeout: 120_000,
          })
          .toBe(false);
      } else {
        expect(await x11("close", windowClass)).toBe("1");
        const ended = await Promise.race([
          shell.exited(),
          new Promise((resolve) => setTimeout(() => resolve("still running"), 120_000)),
        ]);
        expect(ended, "the program ends once the import's running files joined").toBe(0);
        await shell.stop({ keepFolders: true });
        const home = shell.home;
        homes.push(home);
        shell = await startWindowShell({ home, env });
        shell.page.on("dialog", () => undefined);
        await fourCores(shell.page);
        page = shell.page;
        await page.goto(`${origin}/album/${albumId}/anh`);
      }
      await page.locator("h2.photos-count").waitFor({ timeout: 60_000 });

      const album = (await storedAlbum<Album>(page, albumId))!;
      const inAlbum = album.photos.map((photo) => photo.name);
      const store = await photoStore(page);
      const stored = picked.filter((name) => store.photos.some((photo) => photo.name === name));
      expect(inAlbum, "every stored photo of the import is in the album, in pick order, once").toEqual(stored);
      expect(inAlbum.length).toBeGreaterThanOrEqual(done);
      // Nothing of a file the import never finished is stored: every preview belongs to a stored photo, which has both.
      const ids = new Set(store.photos.map((photo) => photo.id));
      expect(store.previews.filter((key) => !ids.has(key.split("|")[0]!))).toEqual([]);
      for (const photo of album.photos) {
        expect(store.previews, `${photo.name}'s previews`).toEqual(
          expect.arrayContaining([`${photo.id}|512`, `${photo.id}|1600`]),
        );
      }

      const missing = picked.length - inAlbum.length;
      expect(missing, "files the import never started").toBeGreaterThan(0);
      const note = page.locator(".import-leftovers");
      await expect
        .poll(() => note.locator(".error-note-title").textContent(), { timeout: 30_000 })
        .toBe(`${missing} trong ${picked.length} ảnh đã chọn chưa được nhập`);

      // The whole set picked again: only the files left out are added, and the album reads in pick order.
      const [again] = await Promise.all([
        page.waitForEvent("filechooser"),
        note.getByRole("button", { name: "Chọn lại ảnh" }).click(),
      ]);
      await again.setFiles(files);
      await expect
        .poll(() => page.locator("h2.photos-count").textContent(), { timeout: 180_000 })
        .toBe(`${picked.length} ảnh trong album`);
      await expect.poll(() => note.count(), { timeout: 30_000 }).toBe(0);
      await expect
        .poll(async () => (await storedAlbum<Album>(page, albumId))?.photos.map((photo) => photo.name), {
          timeout: 60_000,
        })
        .toEqual(picked);
    },
    600_000,
  );
});
