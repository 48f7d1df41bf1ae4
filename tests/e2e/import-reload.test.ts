import { execFile } from "node:child_process";
import { randomFillSync } from "node:crypto";
import { appendFile, mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { promisify } from "node:util";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Album } from "../../packages/domain/src";
import { newAlbum, signInShell, weddingPhotos } from "./support/backup-pages";
import { startService, type RunningService } from "./support/service";
import { storedAlbum } from "./support/stored-album";
import { startWindowShell, until, windowClass, x11, type WindowShell } from "./support/window-shell";

type Page = WindowShell["page"];

const run = promisify(execFile);

/**
 * A first photo far heavier than the wedding's others (some 150 MB of noise at full quality): the photos picked
 * after it finish while it still runs, and wait behind it for their turn in the album.
 */
async function heavyPhoto(file: string): Promise<void> {
  const [width, height] = [10_000, 7_500];
  const ppm = `${file}.ppm`;
  await writeFile(ppm, `P6\n${width} ${height}\n255\n`);
  await appendFile(ppm, randomFillSync(Buffer.alloc(width * height * 3)));
  await run("cjpeg", ["-quality", "100", "-outfile", file, ppm]);
  await rm(ppm);
}

/** How many files the photos step's progress counts done; null once it shows none. */
async function importedCount(page: Page): Promise<number | null> {
  const shown = await page.locator(".photos-progress").textContent({ timeout: 1_000 });
  const done = /(\d+) trên \d+/.exec(shown ?? "")?.[1];
  return done === undefined ? null : Number(done);
}

/** The file names of every photo the page's photo store holds. */
function storedPhotoNames(page: Page): Promise<string[]> {
  return page.evaluate(
    () =>
      new Promise<string[]>((resolve, reject) => {
        const open = indexedDB.open("quilmora");
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const request = open.result.transaction("photoMeta").objectStore("photoMeta").getAll();
          request.onsuccess = () => {
            open.result.close();
            resolve((request.result as { name: string }[]).map((photo) => photo.name));
          };
          request.onerror = () => reject(request.error);
        };
      }),
  );
}

describe.skipIf(!process.env.DISPLAY)("reloading the photos step by key while an import runs", () => {
  const PHOTO_COUNT = 43;
  let service: RunningService;
  let shell: WindowShell | undefined;
  let folder: string;
  let files: string[];

  beforeAll(async () => {
    folder = await mkdtemp(path.join(tmpdir(), "qmr-import-reload-"));
    const heavy = path.join(folder, "IMG_0000.jpg");
    await heavyPhoto(heavy);
    files = [heavy, ...(await weddingPhotos(folder, PHOTO_COUNT - 1))];
    service = await startService();
  }, 300_000);

  afterAll(async () => {
    await shell?.stop();
    await service?.stop();
    await rm(folder, { recursive: true, force: true });
  });

  it("keeps in the album, in pick order, every photo imported before the key, and shows them", async () => {
    shell = await startWindowShell({
      env: { QUILMORA_API_BASE: service.base },
    });
    const { page } = shell;
    page.on("dialog", () => undefined);
    // The user's machine imports two photos side by side; told of a test machine of two cores, the page would
    // import one at a time, and no photo would ever wait behind a slower one.
    await page
      .context()
      .addInitScript(
        () => ((window as unknown as { quilmoraMachine: unknown }).quilmoraMachine = { cores: 4, memoryGb: 8 }),
      );
    const origin = await signInShell(page, (email) => service.latestCode(email), "nhap-anh@studio.test");
    const albumId = await newAlbum(page, origin, "Cưới Lan & Minh");

    const [chooser] = await Promise.all([
      page.waitForEvent("filechooser"),
      page.getByRole("button", { name: "Chọn ảnh trên máy" }).click(),
    ]);
    await chooser.setFiles(files);
    // A few photos done while the first, heavy one still runs: F5, as the user pressed it.
    const imported = await until(
      async () => {
        const done = await importedCount(page);
        return done !== null && done >= 3 ? done : undefined;
      },
      "the first photos imported",
      120_000,
    );
    expect(imported).toBeLessThan(PHOTO_COUNT);
    await page.evaluate(() => ((window as unknown as { oldDocument?: boolean }).oldDocument = true));
    expect(await x11("keys", windowClass, "F5")).toBe("1");
    await expect
      .poll(() => page.evaluate(() => (window as unknown as { oldDocument?: boolean }).oldDocument === true), {
        timeout: 60_000,
      })
      .toBe(false);
    await page.locator("h2.photos-count").waitFor({ timeout: 60_000 });

    const album = (await storedAlbum<Album>(page, albumId))!;
    const inAlbum = album.photos.map((photo) => photo.name);
    const stored = await storedPhotoNames(page);
    const picked = files.map((file) => path.basename(file));
    const leftOut = picked.filter((name) => stored.includes(name) && !inAlbum.includes(name));
    // The photos counted done before the key are in the album; stored photos outside it can only be files the
    // import was still working on when the page went.
    expect(inAlbum.length, `stored but left out of the album: ${leftOut.join(", ")}`).toBeGreaterThanOrEqual(imported);
    expect(inAlbum, "the album's photos, each stored, in pick order").toEqual(
      picked.filter((name) => stored.includes(name) && inAlbum.includes(name)),
    );
    // The album shown after the reload shows them, in that order.
    await expect
      .poll(
        () =>
          page.locator(".photo-open").evaluateAll((cells) => cells.map((cell) => cell.getAttribute("data-photo-id"))),
        {
          timeout: 60_000,
        },
      )
      .toEqual(album.photos.map((photo) => photo.id));
    expect(await page.locator("h2.photos-count").textContent()).toBe(`${inAlbum.length} ảnh trong album`);
  }, 420_000);
});
