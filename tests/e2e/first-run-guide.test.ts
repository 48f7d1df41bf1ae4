import path from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Page } from "playwright-core";
import { misfitsAtWindowSizes, NO_MISFITS } from "./support/control-fit";
import { openDesktopSession, type DesktopSession } from "./support/desktop-session";
import { fillNewAlbum } from "./support/new-album";
import { ARTEFACTS } from "./support/service";
import type { RunningShell } from "./support/shell";
import { closeMovedPortNote, signIn } from "./support/sign-in";

const SEEN_KEY = "qmr.tour.editor.v1";

/** A new user's first album, opened in the editor inside the shell, as the guide first meets it. */
describe("editor first-run guide", () => {
  let session: DesktopSession | undefined;
  let shell: RunningShell;
  let page: Page;
  let albumId = "";

  const guide = () => page.getByRole("dialog", { name: /./ }).filter({ has: page.locator(".tour-count") });
  const count = () => guide().locator(".tour-count").textContent();
  const openEditor = async () => {
    await page.goto(`${shell.origin}/album/${albumId}`);
    await page.getByRole("toolbar", { name: "Thanh công cụ" }).waitFor();
  };

  beforeAll(async () => {
    session = await openDesktopSession();
    ({ shell, page } = session);
    await signIn(page, session.service, `${shell.origin}/album/moi`, "guide@studio.test");
    await closeMovedPortNote(page);
    albumId = await fillNewAlbum(page, "Album đầu tiên");
  }, 120_000);

  afterAll(async () => {
    await session?.close();
  });

  it("walks a new user through the shown regions with the keys alone, then stays shut", async () => {
    expect(await page.evaluate((key) => localStorage.getItem(key), SEEN_KEY)).toBeNull();
    await openEditor();
    await guide().waitFor();
    // The editor opens on its photo tray: every region is shown, the tray first.
    const steps = Number(/^Bước 1 \/ (\d)$/.exec((await count()) ?? "")?.[1]);
    expect(steps).toBe(4);
    expect(await page.evaluate(() => document.activeElement?.textContent)).toBe("Tiếp");

    // The photo tray is lit 6 px beyond its edges; the card sits beside it, inside the window.
    const target = await page.evaluate(() => {
      const box = document.querySelector(".photo-tray[data-tour='photos']")?.getBoundingClientRect();
      return box ? { x: box.x, y: box.y, width: box.width, height: box.height } : null;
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
    // The last step has the most buttons: each keeps its label on one line at every size of the window.
    expect(await misfitsAtWindowSizes(page, ".tour-card")).toEqual(NO_MISFITS);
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
