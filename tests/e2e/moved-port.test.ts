// The shell's port as a user meets it: another program holds the usual port while an album is made, the next run
// on the usual port announces that album, reaches it by starting again on its port and carries it over; a later
// run pushed off the usual port says why the albums there are out of sight. The test names its own usual port
// (QUILMORA_USUAL_PORT), so no other program on the machine, and no fixed port it may hold, changes the road.
import { readFile } from "node:fs/promises";
import type { Server } from "node:net";
import path from "node:path";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Album } from "../../packages/domain/src";
import { albumNames, signInShell } from "./support/backup-pages";
import { launchChromium } from "./support/browser";
import { misfitsAtWindowSizes, NO_MISFITS } from "./support/control-fit";
import { PortRuns } from "./support/port-runs";
import { holdPort as hold, releasePort as release } from "./support/ports";
import { ARTEFACTS, startService, type RunningService } from "./support/service";
import { startShell } from "./support/shell";
import { signOutInSettings } from "./support/sign-in";
import { storedAlbum } from "./support/stored-album";

const NAME = "Cưới Lan & Minh";
const EMAIL = "cong@studio.test";
// A second account on the same machine, whose album on the fall-back port is not the first account's to carry.
const OTHER_NAME = "Kỷ yếu 12A";
const OTHER_EMAIL = "cong-2@studio.test";

/** The page's controls outside `selector` whose boxes meet its box. */
function controlsUnder(page: Page, selector: string): Promise<string[]> {
  return page.evaluate((noteSelector) => {
    const note = document.querySelector(noteSelector)!;
    const box = note.getBoundingClientRect();
    const controls = document.querySelectorAll("button, a[href], input, select, textarea, [role=button], [role=tab]");
    return [...controls]
      .filter((control) => !note.contains(control))
      .filter((control) => {
        const r = control.getBoundingClientRect();
        return (
          r.width > 0 &&
          r.height > 0 &&
          r.left < box.right &&
          r.right > box.left &&
          r.top < box.bottom &&
          r.bottom > box.top
        );
      })
      .map((control) => control.getAttribute("aria-label") ?? control.textContent?.trim() ?? control.tagName);
  }, selector);
}

describe.skipIf(!process.env.DISPLAY)("albums made while another program held the usual port", () => {
  let service: RunningService;
  let runs: PortRuns;
  let holder: Server | null = null;
  let movedTo = 0;
  let albumId = "";
  let made: Album;

  beforeAll(async () => {
    service = await startService();
    runs = await PortRuns.create(service, "moved-port");
  }, 60_000);

  afterAll(async () => {
    await runs?.close();
    if (holder) await release(holder);
    await service?.stop();
  });

  it("keeps an album made on a fall-back port, and says nothing about a usual port that holds none", async () => {
    holder = await hold(runs.usual);
    const shell = await runs.start();
    const page = shell.page;
    const { origin, ids } = await runs.albumsOf(page, [
      { email: OTHER_EMAIL, name: OTHER_NAME },
      { email: EMAIL, name: NAME },
    ]);
    movedTo = Number(new URL(origin).port);
    expect(movedTo).not.toBe(runs.usual);
    albumId = ids[1]!;
    await page.goto(`${origin}/album`);
    expect(await albumNames(page)).toEqual([NAME]);
    made = (await storedAlbum<Album>(page, albumId))!;
    // A new profile: nothing was stored under the usual port.
    expect(await page.locator(".moved-port-note").count()).toBe(0);
    expect(await shell.stop({ keepFolders: true })).toBe(0);
    await release(holder);
    holder = null;
  }, 240_000);

  it("announces the album on the usual port, reaches it on its port and carries it over", async () => {
    const shell = await runs.start();
    const origin = `http://127.0.0.1:${runs.usual}`;
    expect(new URL(shell.page.url()).origin).toBe(origin);
    const note = shell.page.locator(".moved-port-note", { hasText: "Còn album từ một lần chạy trước" });
    await note.waitFor({ timeout: 60_000 });
    // The signed-in account's one album, not the other account's beside it.
    expect(await note.textContent()).toContain(`Quilmora đã chạy ở cổng ${movedTo} và lưu 1 album ở đó`);
    expect(await albumNames(shell.page)).toEqual([]);
    await shell.page.screenshot({ path: path.join(ARTEFACTS, "albums-elsewhere.png") });

    const { page, summary } = await runs.bringAlbumsHome(note);
    expect(await summary.textContent()).toContain("Đã mang 1 album về đây.");
    expect(await summary.textContent()).toContain(`Bản ở cổng ${movedTo} vẫn được giữ nguyên.`);
    expect(await albumNames(page)).toEqual([NAME]);
    await page.screenshot({ path: path.join(ARTEFACTS, "albums-brought.png") });
    const brought = await storedAlbum<Album>(page, albumId);
    expect({ ...brought, updatedAt: 0 }).toEqual({ ...made, updatedAt: 0 });
    const log = await readFile(path.join(runs.home, "local", "com.quilmora.desktop", "shell.log"), "utf8");
    expect(log).toContain(` mở lại ở cổng ${movedTo} theo yêu cầu`);

    // In the editor the summary waits in its corner of notes, over none of the tray's, filmstrip's or panels'
    // controls, at the window's page size and at the full inner size. (The first-run guide, which would hold
    // every click, has its own test.)
    await page.evaluate(() => localStorage.setItem("qmr.tour.editor.v1", "1"));
    await page.getByRole("link", { name: `Mở tiếp album ${NAME}` }).click();
    const pill = page.locator(".editor-notes .places-pill", { hasText: "Đã mang album về" });
    await pill.waitFor({ timeout: 60_000 });
    expect(await page.locator(".moved-port-note").count()).toBe(0);
    for (const height of [900, 844]) {
      await page.setViewportSize({ width: 1440, height });
      await page.locator(".editor-dock button").first().waitFor();
      expect(await controlsUnder(page, ".places-pill")).toEqual([]);
      await page.screenshot({ path: path.join(ARTEFACTS, `albums-brought-editor-${height}.png`) });
    }
    await pill.click();
    const opened = page.locator(".editor-notes .moved-port-note", { hasText: "Đã mang album về" });
    expect(await opened.textContent()).toContain("Đã mang 1 album về đây.");
    expect(await controlsUnder(page, ".editor-notes .moved-port-note")).toEqual([]);
    await page.screenshot({ path: path.join(ARTEFACTS, "albums-brought-editor-opened.png") });
    await opened.getByRole("button", { name: "Đóng" }).click();
    await opened.waitFor({ state: "detached" });

    // Carried over: the next page load has nothing more to announce to this account.
    await page.goto(`${origin}/album`);
    await albumNames(page);
    expect(await page.locator(".moved-port-note").count()).toBe(0);

    // The other account's album there was not carried, and is announced to it. (A second code for the same
    // address is refused for a minute: the service's clock moves on instead.)
    await signOutInSettings(page, origin);
    await service.advanceClock(61_000);
    await signInShell(page, (email) => service.latestCode(email), OTHER_EMAIL);
    const announced = page.locator(".moved-port-note", { hasText: "Còn album từ một lần chạy trước" });
    await announced.waitFor({ timeout: 60_000 });
    expect(await announced.textContent()).toContain(`Quilmora đã chạy ở cổng ${movedTo} và lưu 1 album ở đó`);
    await runs.endRuns();
  }, 360_000);

  it("names the port and the reason once per run when pushed off the usual port that holds albums", async () => {
    holder = await hold(runs.usual);
    const shell = await runs.start();
    const page = shell.page;
    const port = Number(new URL(page.url()).port);
    expect(port).not.toBe(runs.usual);
    const note = page.locator(".moved-port-note");
    await note.waitFor({ timeout: 60_000 });
    expect(await note.textContent()).toContain(`Quilmora đang chạy ở cổng ${port}`);
    expect(await note.textContent()).toContain(`giữ cổng quen thuộc ${runs.usual}`);
    // Beside the other account's album list, not over its cards and buttons, at any window size.
    expect(await albumNames(page)).toEqual([OTHER_NAME]);
    expect(await misfitsAtWindowSizes(page, "main, .moved-port-note")).toEqual(NO_MISFITS);
    await page.screenshot({ path: path.join(ARTEFACTS, "moved-port.png") });
    await note.getByRole("button", { name: "Đóng" }).click();
    await note.waitFor({ state: "detached" });
    await page.reload();
    await albumNames(page);
    expect(await note.count()).toBe(0);
    expect(await shell.stop({ keepFolders: true })).toBe(0);
  }, 240_000);
});

describe("the shell's port seen from a browser", () => {
  it("says nothing to a page that is not inside the shell", async () => {
    const shell = await startShell();
    const browser = await launchChromium();
    try {
      const context = await browser.newContext({ viewport: { width: 1280, height: 860 } });
      const page = await context.newPage();
      await page.goto(shell.address);
      await page.getByRole("heading", { name: "Đăng nhập Quilmora" }).waitFor();
      expect(await page.locator(".moved-port-note").count()).toBe(0);
    } finally {
      await browser.close();
      await shell.stop();
    }
  });
});
