import type { Page } from "playwright-core";
import { storedAlbum } from "./stored-album";
import { until } from "./window-shell";

/** Fills the new-album form the page shows and waits for the album's photos step; resolves with the album's id. */
export async function fillNewAlbum(page: Page, name: string): Promise<string> {
  await page.getByLabel("Tên album").fill(name);
  await page.getByRole("button", { name: "Tiếp tục: chọn ảnh" }).click();
  await page.waitForURL(/\/album\/[0-9a-f]{16}\/anh$/);
  return new URL(page.url()).pathname.split("/")[2]!;
}

/**
 * Picks `files` on the album's photos step through its file chooser and waits, up to `timeoutMs`, until the album
 * stores all of them; the page stays on the photos step.
 */
export async function addPhotosOnPhotosStep(
  page: Page,
  albumId: string,
  files: readonly string[],
  timeoutMs = 60_000,
): Promise<void> {
  const [chooser] = await Promise.all([
    page.waitForEvent("filechooser"),
    page.getByRole("button", { name: "Chọn ảnh trên máy" }).click(),
  ]);
  await chooser.setFiles([...files]);
  await until(
    async () =>
      (await storedAlbum<{ readonly photos: readonly unknown[] }>(page, albumId))?.photos.length === files.length
        ? true
        : undefined,
    "the photos stored",
    timeoutMs,
  );
}

/**
 * Adds `files` on the album's photos step, waits until the album stores all of them and leaves for the album list
 * (the photos page would otherwise save its own copy after a test's); resolves with the stored album.
 */
export async function importIntoNewAlbum<T extends { readonly photos: readonly unknown[] }>(
  page: Page,
  albumId: string,
  files: readonly string[],
): Promise<T> {
  await addPhotosOnPhotosStep(page, albumId, files);
  await page.goto(new URL("/album", page.url()).href);
  return (await storedAlbum<T>(page, albumId))!;
}
