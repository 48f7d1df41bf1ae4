import { execFile } from "node:child_process";
import { mkdir, mkdtemp, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { promisify } from "node:util";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { atWindowSizes, misfitsAtWindowSizes, NO_MISFITS } from "./support/control-fit";
import { openDesktopSession, type DesktopSession } from "./support/desktop-session";
import { writeJpeg } from "./support/generated-jpeg";
import { ARTEFACTS } from "./support/service";
import type { RunningShell } from "./support/shell";
import { closeMovedPortNote, signIn } from "./support/sign-in";
import { storedAlbum } from "./support/stored-album";

const run = promisify(execFile);

/** A small generated JPEG with its capture time written by exiftool. */
async function makeJpeg(file: string, shade: number, takenAt: string): Promise<void> {
  await writeJpeg(file, 96, 64, (i) => [shade, (i * 5) % 256, (i % 96) * 2]);
  await run("exiftool", ["-q", "-overwrite_original", `-DateTimeOriginal=${takenAt}`, file]);
}

/** The album as IndexedDB holds it, read inside the page. */
const storedAlbumOf = (page: Page, id: string) =>
  storedAlbum<{ photos: { id: string; favorite?: boolean }[]; spreads: unknown[] }>(page, id);

const albumIdOf = (page: Page) => new URL(page.url()).pathname.split("/")[2]!;

/** Signed in, the shell's page with its desktop adapters: from the start panel to a laid-out album and back. */
describe("home page and photos page", () => {
  let session: DesktopSession | undefined;
  let shell: RunningShell;
  let page: Page;
  let fixtures = "";
  let photoFiles: string[] = [];

  const shot = (name: string) => page.screenshot({ path: path.join(ARTEFACTS, name), fullPage: false });

  async function newAlbum(name: string): Promise<string> {
    await page.goto(`${shell.origin}/album/moi`);
    await page.getByLabel("Tên album").fill(name);
    await page.getByRole("button", { name: "Tiếp tục: chọn ảnh" }).click();
    await expect.poll(() => new URL(page.url()).pathname).toMatch(/^\/album\/[0-9a-f]{16}\/anh$/);
    return albumIdOf(page);
  }

  async function choosePhotos(files: string[]): Promise<void> {
    const [chooser] = await Promise.all([
      page.waitForEvent("filechooser"),
      page.getByRole("button", { name: "Chọn ảnh trên máy" }).click(),
    ]);
    await chooser.setFiles(files);
    // The import shows its progress while it runs; it may also be over before the line is seen.
    await page
      .locator(".photos-progress")
      .waitFor({ state: "attached", timeout: 3_000 })
      .catch(() => undefined);
    await page.locator(".photos-progress").waitFor({ state: "detached", timeout: 30_000 });
  }

  beforeAll(async () => {
    fixtures = await mkdtemp(path.join(tmpdir(), "qmr-e2e-photos-"));
    const folder = path.join(fixtures, "Ảnh cưới");
    await mkdir(folder, { recursive: true });
    const times = ["2026:05:01 09:00:00", "2026:05:01 10:30:00", "2026:05:01 14:15:00"];
    photoFiles = await Promise.all(
      times.map(async (time, i) => {
        const file = path.join(folder, `IMG_000${i + 1}.jpg`);
        await makeJpeg(file, 60 + i * 70, time);
        return file;
      }),
    );
    await writeFile(path.join(folder, "IMG_0004.heic"), Buffer.from("ftypheic not a photo this page reads"));

    session = await openDesktopSession({ editorGuideSeen: true });
    ({ shell, page } = session);
    await signIn(page, session.service, `${shell.origin}/album`, "an@studio.test");
    await closeMovedPortNote(page);
    await mkdir(ARTEFACTS, { recursive: true });
  });

  afterAll(async () => {
    await session?.close();
    if (fixtures) await rm(fixtures, { recursive: true, force: true });
  });

  it("goes from the start panel through photos and auto layout to a card, and back after deleting", async () => {
    await page.getByRole("heading", { name: "Làm album đầu tiên" }).waitFor();
    await shot("home-start.png");
    await page.getByRole("link", { name: "Tạo album mới" }).click();
    await page.waitForURL(`${shell.origin}/album/moi`);
    const name = "Cưới An & Minh";
    await page.getByLabel("Tên album").fill(name);
    await page.getByRole("button", { name: "Tiếp tục: chọn ảnh" }).click();
    await expect.poll(() => new URL(page.url()).pathname).toMatch(/^\/album\/[0-9a-f]{16}\/anh$/);
    const id = albumIdOf(page);
    await page.getByRole("heading", { name: "Kéo ảnh thả vào đây" }).waitFor();
    await shot("photos-empty.png");

    const everyFile = [...photoFiles, path.join(path.dirname(photoFiles[0]!), "IMG_0004.heic")];
    await choosePhotos(everyFile);
    await page.getByRole("heading", { name: "3 ảnh trong album" }).waitFor();
    expect(await page.locator(".photo-cell").count()).toBe(3);
    const note = page.locator(".error-note", { hasText: "QMR-201" });
    expect(await note.textContent()).toContain("IMG_0004.heic");

    // The same files again add nothing.
    await choosePhotos(everyFile);
    await page.getByRole("heading", { name: "3 ảnh trong album" }).waitFor();
    expect(await page.locator(".photo-cell").count()).toBe(3);
    await expect.poll(async () => (await storedAlbumOf(page, id))?.photos.length, { timeout: 10_000 }).toBe(3);

    // A star is saved and survives a reload.
    await page.getByRole("button", { name: "Đánh dấu yêu thích ảnh IMG_0002.jpg" }).click();
    await expect
      .poll(async () => (await storedAlbumOf(page, id))?.photos.filter((photo) => photo.favorite).length)
      .toBe(1);
    await page.reload();
    const star = page.getByRole("button", { name: "Bỏ yêu thích ảnh IMG_0002.jpg" });
    await star.waitFor();
    expect(await star.getAttribute("aria-pressed")).toBe("true");
    await expect
      .poll(() =>
        page
          .locator(".photo-cell canvas")
          .evaluateAll((all) => all.filter((c) => (c as HTMLCanvasElement).width > 0).length),
      )
      .toBe(3);
    await shot("photos-page.png");

    // The automatic layout's column fits, and its main button shows without scrolling in the window's default size.
    await page.locator(".smart-layout-progress").waitFor({ state: "detached", timeout: 30_000 });
    expect(await misfitsAtWindowSizes(page, ".photos-right")).toEqual(NO_MISFITS);
    const autoLayout = page.getByRole("button", { name: "Tự dàn trang", exact: true });
    const inView = await atWindowSizes(page, async () => {
      const shows = await autoLayout.evaluate(
        (button) => scrollY === 0 && button.getBoundingClientRect().bottom <= innerHeight,
      );
      const size = page.viewportSize();
      if (size) await shot(`photos-page-${size.width}x${size.height}.png`);
      return shows;
    });
    expect(inView["1440 × 900"]).toBe(true);

    // The large view steps on with the keyboard; closing gives the focus to the photo shown last. Photos join the
    // album as their imports finish, so the first one shown is not always the first file chosen.
    const first = page.locator(".photo-open").first();
    const firstName = (await first.getAttribute("title")) ?? "";
    await first.click();
    const viewer = page.getByRole("dialog", { name: firstName });
    await viewer.waitFor();
    // The viewer takes its keys once the focus has moved into it.
    await expect.poll(() => viewer.evaluate((box) => box.contains(document.activeElement))).toBe(true);
    await page.keyboard.press("ArrowRight");
    await page.locator(".viewer .viewer-fact", { hasText: "Ảnh 2 / 3" }).waitFor();
    const shown = await page.locator(".viewer-name").textContent();
    expect(shown).not.toBe(firstName);
    await shot("photo-viewer.png");
    await page.keyboard.press("Escape");
    await page.locator(".viewer").waitFor({ state: "detached" });
    expect(await page.evaluate(() => document.activeElement?.getAttribute("title"))).toBe(shown);

    await page.getByRole("button", { name: "Tự dàn trang", exact: true }).click();
    await page.waitForURL(`${shell.origin}/album/${id}`, { timeout: 30_000 });
    expect((await storedAlbumOf(page, id))?.spreads.length).toBeGreaterThan(0);

    await page.goto(`${shell.origin}/album`);
    const card = page.locator(".album-card", { hasText: name });
    await card.waitFor();
    expect(await card.locator(".album-card-facts").textContent()).toContain("3 ảnh");
    // The first spread is drawn: its canvas holds more than one colour.
    await expect
      .poll(
        () =>
          card.locator("canvas").evaluate((canvas: HTMLCanvasElement) => {
            const { width, height } = canvas;
            if (width === 0 || height === 0) return 0;
            const data = canvas.getContext("2d")!.getImageData(0, 0, width, height).data;
            const colours = new Set<number>();
            for (let i = 0; i < data.length; i += 4 * 97)
              colours.add((data[i]! << 16) | (data[i + 1]! << 8) | data[i + 2]!);
            return colours.size;
          }),
        { timeout: 15_000 },
      )
      .toBeGreaterThan(8);
    await shot("home-list.png");

    await page.getByRole("link", { name: `Mở tiếp album ${name}` }).click();
    await page.waitForURL(`${shell.origin}/album/${id}`);

    await page.goto(`${shell.origin}/album`);
    await card.getByRole("button", { name: "Xoá album" }).click();
    const dialog = page.getByRole("dialog", { name: `Xoá album "${name}"?` });
    await dialog.waitFor();
    await shot("home-delete.png");
    await dialog.getByRole("button", { name: "Xoá album" }).click();
    await page.getByRole("heading", { name: "Làm album đầu tiên" }).waitFor();
    expect(await storedAlbumOf(page, id)).toBeNull();
  });

  it("gives the pixels of far thumbnails back in a grid of 600 and keeps every box's size", async () => {
    const id = await newAlbum("Sáu trăm ảnh");
    await choosePhotos([photoFiles[0]!]);
    await page.getByRole("heading", { name: "1 ảnh trong album" }).waitFor();
    await expect.poll(async () => (await storedAlbumOf(page, id))?.photos.length, { timeout: 10_000 }).toBe(1);

    // 600 photos sharing the one preview, written as the store keeps them.
    await page.evaluate(async (albumId) => {
      const db = await new Promise<IDBDatabase>((resolve, reject) => {
        const open = indexedDB.open("quilmora");
        open.onsuccess = () => resolve(open.result);
        open.onerror = () => reject(open.error);
      });
      const request = <T>(r: IDBRequest<T>) =>
        new Promise<T>((resolve, reject) => {
          r.onsuccess = () => resolve(r.result);
          r.onerror = () => reject(r.error);
        });
      const album = await request(db.transaction("albums").objectStore("albums").get(albumId));
      const first = album.photos[0];
      const preview = await request(db.transaction("photoBlobs").objectStore("photoBlobs").get(`${first.id}|512`));
      const photos = Array.from({ length: 600 }, (_, i) => ({
        ...first,
        id: `p_${(i + 1).toString(16).padStart(24, "0")}`,
        name: `IMG_${String(i + 1).padStart(4, "0")}.jpg`,
        takenAt: first.takenAt + i * 60_000,
      }));
      const write = db.transaction(["albums", "photoBlobs"], "readwrite");
      for (const photo of photos) write.objectStore("photoBlobs").put(preview, `${photo.id}|512`);
      write.objectStore("albums").put({ ...album, photos });
      await new Promise<void>((resolve, reject) => {
        write.oncomplete = () => resolve();
        write.onerror = () => reject(write.error);
      });
      db.close();
    }, id);
    await page.reload();
    await page.getByRole("heading", { name: "600 ảnh trong album" }).waitFor();

    const canvases = page.locator(".photo-cell canvas");
    const state = () =>
      canvases.evaluateAll((all) =>
        all.map((node) => {
          const canvas = node as HTMLCanvasElement;
          const box = canvas.getBoundingClientRect();
          return { pixels: canvas.width * canvas.height, w: box.width, h: box.height };
        }),
      );
    await expect.poll(async () => (await state())[0]!.pixels, { timeout: 15_000 }).toBeGreaterThan(0);
    const before = await state();
    expect(before.filter((cell) => cell.pixels > 0).length).toBeLessThan(600);

    await page.locator(".photo-cell").last().scrollIntoViewIfNeeded();
    await expect.poll(async () => (await state())[599]!.pixels, { timeout: 15_000 }).toBeGreaterThan(0);
    await expect.poll(async () => (await state()).slice(0, 60).every((cell) => cell.pixels === 0)).toBe(true);
    await shot("photos-600-end.png");

    await page.locator(".photo-cell").first().scrollIntoViewIfNeeded();
    await expect.poll(async () => (await state())[0]!.pixels, { timeout: 15_000 }).toBeGreaterThan(0);
    await expect.poll(async () => (await state()).slice(-60).every((cell) => cell.pixels === 0)).toBe(true);
    const after = await state();
    expect(after.map(({ w, h }) => [w, h])).toEqual(before.map(({ w, h }) => [w, h]));
  });

  it("reopens the album edited last on the first arrival after a reload, and stays on the list later", async () => {
    const id = await newAlbum("Mở lại");
    await page.locator("body").click({ position: { x: 5, y: 400 } });
    await page.keyboard.press("Control+Comma");
    const dialog = page.getByRole("dialog", { name: "Cài đặt" });
    const reopen = dialog.getByRole("switch", { name: "Mở lại album đang sửa dở" });
    await reopen.click();
    await expect.poll(() => reopen.getAttribute("aria-checked")).toBe("true");
    await page.keyboard.press("Escape");
    await dialog.waitFor({ state: "detached" });
    // What the editor records when it opens an album.
    await page.evaluate((albumId) => localStorage.setItem("quilmora.recentAlbum", albumId), id);

    await page.goto(`${shell.origin}/album`);
    await page.waitForURL(`${shell.origin}/album/${id}`);

    await page.getByRole("menuitem", { name: "Tệp" }).click();
    await page.getByRole("menuitem", { name: "Danh sách album" }).click();
    await page.getByRole("heading", { name: /Album của tôi/ }).waitFor();
    await page.waitForTimeout(500);
    expect(new URL(page.url()).pathname).toBe("/album");
  });
});
