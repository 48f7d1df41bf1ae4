import type { Page } from "playwright-core";

/** Fills the new-album form the page shows and waits for the album's photos step; resolves with the album's id. */
export async function fillNewAlbum(page: Page, name: string): Promise<string> {
  await page.getByLabel("Tên album").fill(name);
  await page.getByRole("button", { name: "Tiếp tục: chọn ảnh" }).click();
  await page.waitForURL(/\/album\/[0-9a-f]{16}\/anh$/);
  return new URL(page.url()).pathname.split("/")[2]!;
}
