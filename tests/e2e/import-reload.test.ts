import { execFile } from "node:child_process";
import { randomFillSync } from "node:crypto";
import { appendFile, mkdir, mkdtemp, rm, writeFile } from "node:fs/promises";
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

/** Presses F5 in the window and waits for the page to have reloaded. */
async function reloadByKey(page: Page): Promise<void> {
  await page.evaluate(() => ((window as unknown as { oldDocument?: boolean }).oldDocument = true));
  expect(await x11("keys", windowClass, "F5")).toBe("1");
  await expect
    .poll(() => page.evaluate(() => (window as unknown as { oldDocument?: boolean }).oldDocument === true), {
      timeout: 120_000,
    })
    .toBe(false);
}

/** Waits until the photos step's progress counts at least `count` files done. */
function importedAtLeast(page: Page, count: number, what: string): Promise<number> {
  return until(
    async () => {
      const done = await importedCount(page).catch(() => undefined);
      return done !== undefined && done >= count ? done : undefined;
    },
    what,
    180_000,
  );
}

/** Picks `files` with the photos step's chooser, behind the button named `button`. */
async function pickWith(page: Page, button: ReturnType<Page["getByRole"]>, files: string[]): Promise<void> {
  const [chooser] = await Promise.all([page.waitForEvent("filechooser"), button.click()]);
  await chooser.setFiles(files);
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
      await pickWith(page, page.getByRole("button", { name: "Chọn ảnh trên máy" }), files);
      const done = await importedAtLeast(page, after, "the first files imported");

      if (how === "F5") await reloadByKey(page);
      else {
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
      await pickWith(page, note.getByRole("button", { name: "Chọn lại ảnh" }), files);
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

describe.skipIf(!process.env.DISPLAY)("the notes of an import, as the photographer meets them", () => {
  let service: RunningService;
  let shell: WindowShell | undefined;
  let folder: string;

  beforeAll(async () => {
    folder = await mkdtemp(path.join(tmpdir(), "qmr-import-notes-"));
    service = await startService();
  }, 300_000);

  afterEach(async () => {
    await shell?.stop();
    shell = undefined;
  });

  afterAll(async () => {
    await service?.stop();
    await rm(folder, { recursive: true, force: true });
  });

  async function signedInShell(email: string): Promise<{ page: Page; origin: string }> {
    shell = await startWindowShell({ env: { QUILMORA_API_BASE: service.base } });
    shell.page.on("dialog", () => undefined);
    await fourCores(shell.page);
    const page = shell.page;
    const origin = await signInShell(page, (address) => service.latestCode(address), email);
    return { page, origin };
  }

  it("counts each picked file once, two cameras' DSC_0001.jpg apart, over two cuts of the same pick", async () => {
    // One slow photo, the first camera's DSC_0001.jpg, twenty 12-megapixel photos and, last, the second camera's.
    const files: string[] = [];
    const add = async (name: string, width: number, height: number) => {
      const file = path.join(folder, name);
      await mkdir(path.dirname(file), { recursive: true });
      await noisePhoto(file, width, height);
      files.push(file);
    };
    await add("the/DSC_4000.jpg", 8_000, 5_000);
    await add("cam1/DSC_0001.jpg", 2_400, 1_600);
    for (let n = 0; n < 20; n++) await add(`the/DSC_${4101 + n}.jpg`, 4_200, 2_800);
    await add("cam2/DSC_0001.jpg", 1_800, 1_200);
    const { page, origin } = await signedInShell("hai-may@studio.test");
    const albumId = await newAlbum(page, origin, "Hai máy ảnh");
    await pickWith(page, page.getByRole("button", { name: "Chọn ảnh trên máy" }), files);
    await importedAtLeast(page, 3, "the first files imported");
    await reloadByKey(page);

    const note = page.locator(".import-leftovers");
    /** The note's numbers against the album: the files not in it, out of the files picked. */
    const check = async () => {
      await page.locator("h2.photos-count").waitFor({ timeout: 60_000 });
      const album = (await storedAlbum<Album>(page, albumId))!;
      const missing = files.length - album.photos.length;
      expect(missing, "a cut that left files out").toBeGreaterThan(0);
      await expect
        .poll(() => note.locator(".error-note-title").textContent(), { timeout: 30_000 })
        .toBe(`${missing} trong ${files.length} ảnh đã chọn chưa được nhập`);
      return album;
    };
    const first = await check();
    // The first camera's DSC_0001.jpg is in the album and the second's, picked last, is not: the note counts it.
    expect(first.photos.filter((photo) => photo.name === "DSC_0001.jpg")).toHaveLength(1);

    // The whole pick again, cut again while the rest imports.
    await pickWith(page, note.getByRole("button", { name: "Chọn lại ảnh" }), files);
    await importedAtLeast(page, first.photos.length + 1, "the files left out importing");
    await reloadByKey(page);
    const second = await check();
    expect(second.photos.length).toBeGreaterThan(first.photos.length);
  }, 600_000);

  it("tells the damaged file of an import that ended behind the album list when the album is shown again", async () => {
    const files: string[] = [];
    for (let n = 0; n < 9; n++) {
      const file = path.join(folder, "behind", `DSC_${4191 + n}.jpg`);
      await mkdir(path.dirname(file), { recursive: true });
      if (n === 8) await writeFile(file, Buffer.concat([Buffer.from([0xff, 0xd8, 0xff, 0xe0]), Buffer.alloc(512, 9)]));
      else await noisePhoto(file, 2_400, 1_600);
      files.push(file);
    }
    const damaged = "DSC_4199.jpg";
    const { page, origin } = await signedInShell("sau-danh-sach@studio.test");
    const albumId = await newAlbum(page, origin, "Nhập sau danh sách");
    await pickWith(page, page.getByRole("button", { name: "Chọn ảnh trên máy" }), files);
    await importedAtLeast(page, 1, "the first file imported");
    await page.getByRole("menuitem", { name: "Tệp" }).click();
    await page.getByRole("menuitem", { name: "Danh sách album" }).click();
    await page.getByRole("heading", { name: /Album của tôi/ }).waitFor();
    const card = page.locator("article", { hasText: "Nhập sau danh sách" });
    await expect.poll(() => card.locator(".album-card-import").count(), { timeout: 180_000 }).toBe(0);
    await expect
      .poll(() => card.locator(".album-card-facts").textContent(), { timeout: 60_000 })
      .toContain("· 8 ảnh ·");

    const refusal = (where: Page) =>
      where.locator(".error-note", { hasText: "Ảnh bị hỏng, không giải mã được" }).filter({ hasText: damaged });
    // The editor, opened from the card, and the photos step each tell it, until it is closed.
    await card.getByRole("link", { name: "Mở tiếp album Nhập sau danh sách" }).click();
    await page.waitForURL(`${origin}/album/${albumId}`);
    await refusal(page).waitFor({ timeout: 60_000 });
    await page.goto(`${origin}/album/${albumId}/anh`);
    await refusal(page).waitFor({ timeout: 60_000 });
    await refusal(page).getByRole("button", { name: "Đóng" }).click();
    await expect.poll(() => refusal(page).count()).toBe(0);
    await reloadByKey(page);
    await page.locator("h2.photos-count").waitFor({ timeout: 60_000 });
    expect(await refusal(page).count()).toBe(0);
  }, 600_000);
});
