// Two accounts on one machine, one after the other in the same window: the first carries its album over from a
// fall-back port, opens it and signs out from inside it through the menu; the second signs in and meets its own
// album list and its own note, nothing of the first account's.
import type { Server } from "node:net";
import path from "node:path";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { albumNames, submitSignIn } from "./support/backup-pages";
import { misfitsAtWindowSizes, NO_MISFITS } from "./support/control-fit";
import { PortRuns } from "./support/port-runs";
import { holdPort as hold, releasePort as release } from "./support/ports";
import { ARTEFACTS, startService, type RunningService } from "./support/service";

const A = { email: "anh@studio.test", name: "Cưới Hà & Phong" };
const B = { email: "bao@studio.test", name: "Kỷ yếu 12B" };

/** What the page shows of the notes about the albums' places, in the page's corner or the editor's. */
const placesNotes = (page: Page) => page.locator(".moved-port-note, .places-pill").allInnerTexts();

describe.skipIf(!process.env.DISPLAY)("a second account after the first signed out from inside an album", () => {
  let service: RunningService;
  let runs: PortRuns;
  let holder: Server | null = null;

  beforeAll(async () => {
    service = await startService();
    runs = await PortRuns.create(service, "account-switch");
  }, 60_000);

  afterAll(async () => {
    await runs?.close();
    if (holder) await release(holder);
    await service?.stop();
  });

  it("lands on its album list with its own note about its album on the other port", async () => {
    // Both accounts make an album while another program holds the usual port.
    holder = await hold(runs.usual);
    const moved = await runs.start();
    const { origin: movedOrigin } = await runs.albumsOf(moved.page, [B, A]);
    const movedTo = new URL(movedOrigin).port;
    expect(await moved.stop({ keepFolders: true })).toBe(0);
    await release(holder);
    holder = null;

    // A, still signed in, brings its album to the usual port and opens it.
    const shell = await runs.start();
    const note = shell.page.locator(".moved-port-note", { hasText: "Còn album từ một lần chạy trước" });
    await note.waitFor({ timeout: 60_000 });
    const { page, summary } = await runs.bringAlbumsHome(note);
    expect(await summary.textContent()).toContain("Đã mang 1 album về đây.");
    await page.evaluate(() => localStorage.setItem("qmr.tour.editor.v1", "1"));
    await page.getByRole("link", { name: `Mở tiếp album ${A.name}` }).click();
    await page.locator(".editor-notes .places-pill", { hasText: "Đã mang album về" }).waitFor({ timeout: 60_000 });

    await page.getByRole("menubar").getByRole("menuitem", { name: "Tài khoản" }).click();
    await page.getByRole("menuitem", { name: `Đăng xuất (${A.email})` }).click();
    await page.waitForURL((url) => url.pathname === "/dang-nhap", { timeout: 30_000 });
    await page.locator("h1", { hasText: "Đăng nhập Quilmora" }).waitFor();
    // No way back to A's album, and nothing said to A is left for the next one to read.
    expect(new URL(page.url()).search).toBe("");
    expect(await placesNotes(page)).toEqual([]);
    await page.screenshot({ path: path.join(ARTEFACTS, "account-switch-signed-out.png") });

    // B asked for a code on the fall-back port moments ago, and an address gets a second one only a minute after
    // the first: the service's clock moves on.
    await service.advanceClock(61_000);
    await submitSignIn(page, (email) => service.latestCode(email), B.email);
    expect(new URL(page.url()).pathname).toBe("/album");
    expect(await albumNames(page)).toEqual([]);
    const own = page.locator(".moved-port-note", { hasText: "Còn album từ một lần chạy trước" });
    await own.waitFor({ timeout: 30_000 });
    expect(await own.textContent()).toContain(`Quilmora đã chạy ở cổng ${movedTo} và lưu 1 album ở đó`);
    expect(await placesNotes(page)).toHaveLength(1);
    expect(await page.locator("body").innerText()).not.toContain("Không tìm thấy album này trên máy");
    // The note leaves every control of the start panel, and its own, to be read and reached at any window size.
    expect(await misfitsAtWindowSizes(page, "main, .moved-port-note")).toEqual(NO_MISFITS);
    for (const [width, height] of [
      [1440, 900],
      [1024, 680],
    ] as const) {
      await page.setViewportSize({ width, height });
      await page.screenshot({ path: path.join(ARTEFACTS, `account-switch-${width}x${height}.png`) });
    }
    await runs.endRuns();
  }, 480_000);
});
