import { mkdir, readdir, readFile } from "node:fs/promises";
import path from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { openDesktopSession, type DesktopSession } from "./support/desktop-session";
import { misfitsAtWindowSizes, NO_MISFITS } from "./support/control-fit";
import { ARTEFACTS } from "./support/service";
import type { RunningShell } from "./support/shell";
import { closeMovedPortNote, signIn } from "./support/sign-in";
import { storedAlbum } from "./support/stored-album";

/** The shell's "settings.json", wherever its data folder is under the scratch home; null while none exists. */
async function shellSettingsFile(home: string): Promise<Record<string, unknown> | null> {
  const entries = await readdir(path.join(home, "local"), { recursive: true, withFileTypes: true }).catch(() => []);
  const file = entries.find((entry) => entry.isFile() && entry.name === "settings.json");
  if (!file) return null;
  return JSON.parse(await readFile(path.join(file.parentPath, file.name), "utf8")) as Record<string, unknown>;
}

/** Signed in inside the shell: a new album survives a reload, and the settings dialog changes the theme and mirrors it. */
describe("new albums and the settings dialog", () => {
  let session: DesktopSession | undefined;
  let shell: RunningShell;
  let page: Page;

  beforeAll(async () => {
    session = await openDesktopSession({ scrollbars: true });
    ({ shell, page } = session);
    await signIn(page, session.service, `${shell.origin}/album/moi`, "mai@studio.test");
    await closeMovedPortNote(page);
    await mkdir(ARTEFACTS, { recursive: true });
  });

  afterAll(async () => {
    await session?.close();
  });

  it("creates a 20 x 30 lay-flat album with 3 mm bleed that is stored and survives a reload", async () => {
    await page.getByRole("heading", { name: "Tạo album mới" }).waitFor();
    await page.getByLabel("Tên album").fill("Cưới Lan & Minh");
    await page.getByRole("radio", { name: "Dọc" }).click();
    await page.getByRole("button", { name: /20 × 30 cm/ }).click();
    await page.getByRole("radio", { name: /In liền trang, album mở phẳng/ }).click();
    await page.getByLabel("Quy cách xưởng in").selectOption("std");
    expect(await page.getByTestId("sheet-size").textContent()).toBe("40,6 × 30,6 cm");
    expect(await page.getByTestId("sheet-pixels").textContent()).toBe("4.795 × 3.614 px");
    await page.screenshot({ path: path.join(ARTEFACTS, "new-album.png") });

    await page.getByRole("button", { name: "Tiếp tục: chọn ảnh" }).click();
    await expect.poll(() => new URL(page.url()).pathname).toMatch(/^\/album\/[0-9a-f]{16}\/anh$/);
    const id = new URL(page.url()).pathname.split("/")[2]!;
    const expected = {
      id,
      name: "Cưới Lan & Minh",
      spec: { pageWidthMm: 200, pageHeightMm: 300, binding: "flat", bleedMm: 3, safeMm: 6 },
    };
    expect(await storedAlbum(page, id)).toMatchObject(expected);

    await page.reload();
    await page.getByRole("heading", { name: "Cưới Lan & Minh" }).waitFor();
    expect(await storedAlbum(page, id)).toMatchObject(expected);
    // The next new album starts from the choice just made.
    expect(await page.evaluate(() => JSON.parse(localStorage.getItem("qmr.lastAlbumSpec") ?? "null"))).toEqual({
      ratio: "portrait",
      w: 20,
      h: 30,
      binding: "flat",
      preset: "std",
    });
  });

  it("keeps a custom size as typed key by key, and holds it to 5 to 80 cm once the field is left", async () => {
    await page.goto(`${shell.origin}/album/moi`);
    const width = page.getByLabel("Ngang (cm)");
    const height = page.getByLabel("Cao (cm)");
    const retype = async (field: typeof width, text: string) => {
      await field.click();
      await page.keyboard.press("Control+a");
      await page.keyboard.press("Backspace");
      if (text !== "") await page.keyboard.type(text);
    };

    await retype(width, "12.5");
    expect(await width.inputValue()).toBe("12.5");
    await retype(height, "45");
    expect(await height.inputValue()).toBe("45");
    await page.keyboard.press("Tab");
    // Left, the field writes the size as the interface does.
    expect([await width.inputValue(), await height.inputValue()]).toEqual(["12,5", "45"]);
    expect(await page.getByTestId("sheet-size").textContent()).toBe("25,6 × 45,6 cm");
    expect(await page.locator(".newalbum-preset.on").count()).toBe(0);

    // A decimal comma, as Vietnamese writes it, is the same size.
    await retype(width, "7,5");
    expect(await page.getByTestId("sheet-size").textContent()).toBe("15,6 × 45,6 cm");
    // The arrow keys step by whole centimetres within 10 to 60.
    await page.keyboard.press("ArrowUp");
    expect(await width.inputValue()).toBe("10");
    await retype(width, "12,5");
    await page.keyboard.press("ArrowDown");
    expect(await width.inputValue()).toBe("12");

    await retype(width, "100");
    expect(await width.inputValue()).toBe("100");
    await page.keyboard.press("Tab");
    expect(await width.inputValue()).toBe("80");
    await retype(height, "");
    await page.keyboard.press("Tab");
    expect(await height.inputValue()).toBe("5");
    expect(await page.getByTestId("sheet-size").textContent()).toBe("160,6 × 5,6 cm");
  });

  it("opens the settings with Ctrl+comma, changes the theme at once, undoes it, and mirrors it to the shell", async () => {
    const theme = () => page.evaluate(() => document.documentElement.dataset.theme);
    expect(await theme()).toBe("dark");
    await page.locator("body").click({ position: { x: 5, y: 400 } });
    await page.keyboard.press("Control+Comma");
    const dialog = page.getByRole("dialog", { name: "Cài đặt" });
    await dialog.waitFor();
    await dialog.getByRole("button", { name: "Giao diện" }).click();
    const light = dialog.getByRole("radio", { name: "Sáng" });
    await light.click();
    expect(await theme()).toBe("light");
    expect(await page.evaluate(() => localStorage.getItem("qmr.theme"))).toBe("light");
    await expect.poll(() => dialog.getByRole("status").textContent()).toContain("Đã đổi “Màu giao diện”");
    await page.screenshot({ path: path.join(ARTEFACTS, "settings-dialog.png") });

    // The shell keeps the page's settings in its data folder.
    await expect
      .poll(async () => (await shellSettingsFile(shell.home))?.["appearance.theme"], { timeout: 10_000 })
      .toBe("light");

    await light.focus();
    await page.keyboard.press("Control+z");
    expect(await theme()).toBe("dark");
    await expect.poll(() => dialog.getByRole("status").textContent()).toContain("Đã hoàn tác “Màu giao diện”");
    await expect
      .poll(async () => (await shellSettingsFile(shell.home))?.["appearance.theme"], { timeout: 10_000 })
      .toBe("dark");

    await page.keyboard.press("Escape");
    await dialog.waitFor({ state: "detached" });
  });

  it("shows only working storage lines inside the shell, and keeps a naming pattern typed before Esc", async () => {
    await page.locator("body").click({ position: { x: 5, y: 400 } });
    await page.keyboard.press("Control+Comma");
    const dialog = page.getByRole("dialog", { name: "Cài đặt" });
    await dialog.getByRole("button", { name: "Lưu trữ và sao lưu" }).click();
    const group = dialog.locator(".set-group");
    await group.getByText("Album và ảnh xem trước trong app đang chiếm", { exact: false }).waitFor();
    expect(await group.textContent()).not.toContain("app chưa trả lời");
    // A desktop program has no browser to name.
    expect(await group.textContent()).not.toContain("trình duyệt");
    // The shell keeps the library folder, so its row is one of the working lines.
    expect(await group.getByRole("button", { name: "Chọn thư mục…" }).count()).toBe(1);
    // Whole, uncovered and on one line in the program's window.
    expect(await misfitsAtWindowSizes(page, ".l-setdlg-body")).toEqual(NO_MISFITS);

    await dialog.getByRole("button", { name: "Xuất file" }).click();
    await dialog.getByText("Lưu về thư mục Tải về, hay ghi từng tấm vào thư mục bạn chọn.").waitFor();
    await dialog.getByRole("textbox", { name: "Cách đặt tên file" }).click();
    await page.keyboard.type("{ten}_{so}");
    await page.keyboard.press("Escape");
    await dialog.waitFor({ state: "detached" });
    await expect
      .poll(async () => (await shellSettingsFile(shell.home))?.["export.naming"], { timeout: 10_000 })
      .toBe("{ten}_{so}");
  });
});
