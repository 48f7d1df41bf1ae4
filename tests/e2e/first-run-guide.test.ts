import path from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser, Page } from "playwright-core";
import { launchChromium } from "./support/browser";
import { ARTEFACTS, startService, type RunningService } from "./support/service";
import { startShell, type RunningShell } from "./support/shell";

const SEEN_KEY = "qmr.tour.editor.v1";

/** A new user's first album, opened in the editor inside the shell, as the guide first meets it. */
describe("editor first-run guide", () => {
  let service: RunningService;
  let shell: RunningShell;
  let browser: Browser;
  let page: Page;
  let albumId = "";

  const guide = () => page.getByRole("dialog", { name: /./ }).filter({ has: page.locator(".tour-count") });
  const count = () => guide().locator(".tour-count").textContent();
  const openEditor = async () => {
    await page.goto(`${shell.origin}/album/${albumId}`);
    await page.getByRole("toolbar", { name: "Thanh công cụ" }).waitFor();
  };

  beforeAll(async () => {
    service = await startService();
    shell = await startShell({ env: { QUILMORA_API_BASE: service.base } });
    browser = await launchChromium();
    const context = await browser.newContext({ viewport: { width: 1280, height: 860 } });
    page = await context.newPage();
    await page.addInitScript(() => {
      Object.assign(window, { __QUILMORA_DESKTOP__: { version: "1.3.0", platform: "linux", arch: "x64" } });
    });
    await page.goto(shell.address);
    await page.goto(`${shell.origin}/album/moi`);
    const email = "guide@studio.test";
    await page.getByLabel("Email").fill(email);
    await page.getByRole("button", { name: "Gửi mã đăng nhập" }).click();
    const codeField = page.getByLabel("Mã đăng nhập");
    await codeField.waitFor();
    await codeField.fill(await service.latestCode(email));
    await page.getByRole("button", { name: "Đăng nhập", exact: true }).click();
    await page.waitForURL(`${shell.origin}/album/moi`);
    const movedPortNote = page.locator(".moved-port-note");
    if ((await movedPortNote.count()) > 0) await movedPortNote.getByRole("button", { name: "Đóng" }).click();
    await page.getByLabel("Tên album").fill("Album đầu tiên");
    await page.getByRole("button", { name: "Tiếp tục: chọn ảnh" }).click();
    await page.waitForURL(/\/album\/[0-9a-f]{16}\/anh$/);
    albumId = new URL(page.url()).pathname.split("/")[2]!;
  }, 120_000);

  afterAll(async () => {
    await browser?.close();
    await shell?.stop();
    await service?.stop();
  });

  it("walks a new user through the shown regions with the keys alone, then stays shut", async () => {
    expect(await page.evaluate((key) => localStorage.getItem(key), SEEN_KEY)).toBeNull();
    await openEditor();
    await guide().waitFor();
    const steps = Number(/^Bước 1 \/ (\d)$/.exec((await count()) ?? "")?.[1]);
    expect(steps).toBeGreaterThanOrEqual(1);
    expect(await page.evaluate(() => document.activeElement?.textContent)).toBe(steps > 1 ? "Tiếp" : "Xong");

    // The first shown region in the guide's order is lit 6 px beyond its edges; the card sits beside it, inside the window.
    const target = await page.evaluate(() => {
      for (const mark of ["photos", "switch-layout", "properties", "export"]) {
        const box = document.querySelector(`[data-tour="${mark}"]`)?.getBoundingClientRect();
        if (box && box.width > 0 && box.height > 0) return { x: box.x, y: box.y, width: box.width, height: box.height };
      }
      return null;
    });
    const spot = (await page.locator(".tour-spotlight").boundingBox())!;
    expect([spot.x, spot.y, spot.width, spot.height].map(Math.round)).toEqual(
      [target!.x - 6, target!.y - 6, target!.width + 12, target!.height + 12].map(Math.round),
    );
    const card = (await guide().boundingBox())!;
    expect(card.x).toBeGreaterThanOrEqual(15);
    expect(card.x + card.width).toBeLessThanOrEqual(1280 - 15);
    expect(card.y + card.height).toBeLessThanOrEqual(860);
    const apart =
      card.y >= target!.y + target!.height + 11 ||
      card.y + card.height <= target!.y - 11 ||
      card.x >= target!.x + target!.width + 11 ||
      card.x + card.width <= target!.x - 11;
    expect(apart).toBe(true);
    await page.screenshot({ path: path.join(ARTEFACTS, "editor-guide.png") });

    // The editor's keys rest while the guide shows: no text tool, no command search.
    const textTool = page.getByRole("button", { name: "Công cụ chữ" });
    await page.keyboard.press("t");
    await page.keyboard.press("Control+k");
    expect(await textTool.getAttribute("aria-pressed")).toBe("false");
    expect(await page.getByRole("combobox", { name: "Tìm lệnh" }).count()).toBe(0);

    for (let step = 1; step < steps; step++) await page.keyboard.press("ArrowRight");
    expect(await count()).toBe(`Bước ${steps} / ${steps}`);
    await guide().getByRole("button", { name: "Xong, đóng hướng dẫn" }).waitFor();
    await page.keyboard.press("ArrowRight");
    await guide().waitFor({ state: "detached" });
    expect(await page.evaluate((key) => localStorage.getItem(key), SEEN_KEY)).toBe("1");

    await page.reload();
    await page.getByRole("toolbar", { name: "Thanh công cụ" }).waitFor();
    // Well past the first visit's delay.
    await page.waitForTimeout(2000);
    expect(await guide().count()).toBe(0);
    await page.keyboard.press("t");
    await expect.poll(() => textTool.getAttribute("aria-pressed")).toBe("true");
    await page.keyboard.press("Escape");
  });

  it("replays from Help and gives the focus back to the menu bar when closed with Esc", async () => {
    await openEditor();
    await page.getByRole("menuitem", { name: "Trợ giúp" }).click();
    await page.getByRole("menuitem", { name: "Xem lại hướng dẫn" }).click();
    await guide().waitFor();
    expect(await count()).toMatch(/^Bước 1 \/ \d$/);
    await expect.poll(() => page.evaluate(() => document.activeElement?.textContent)).toBe("Tiếp");

    await page.keyboard.press("Escape");
    await guide().waitFor({ state: "detached" });
    expect(await page.evaluate(() => document.activeElement?.textContent)).toBe("Trợ giúp");
  });
});
