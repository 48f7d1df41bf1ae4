import { mkdir } from "node:fs/promises";
import path from "node:path";
import type { Browser, BrowserContext, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { launchChromium } from "./support/browser";
import { ARTEFACTS, startService, type RunningService } from "./support/service";
import { startShell, type RunningShell } from "./support/shell";
import { closeMovedPortNote, signIn } from "./support/sign-in";

const WINDOWS =
  "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/140.0.0.0 Safari/537.36";
const HOUR = 3_600_000;
const DAY = 24 * HOUR;
const FIRST_DAY = Date.UTC(2026, 4, 4, 8);
const DOWNLOAD_PAGE = "https://quilmora.com/tai-xuong/";

/**
 * The web version on a Windows computer invites the user to the desktop application on a later day, in a quiet
 * moment on the album list; the page inside the shell never does. The page's clock is driven, so the 8 s of quiet
 * and the days between visits pass at once.
 */
describe("the desktop application invitation", () => {
  let service: RunningService;
  let shell: RunningShell;
  let browser: Browser;

  const card = (page: Page) => page.getByRole("region", { name: "Quilmora có bản cài trên máy" });

  /** A Windows browser signed in on the album list, on a page clock set to `time`. */
  async function visitor(time: number, desktop: boolean): Promise<{ context: BrowserContext; page: Page }> {
    const context = await browser.newContext({ userAgent: WINDOWS, viewport: { width: 1280, height: 800 } });
    if (desktop) {
      // What the shell's start script sets in its own window before any page script runs.
      await context.addInitScript(() =>
        Object.assign(window, { __QUILMORA_DESKTOP__: { version: "1.3.0", platform: "linux", arch: "x64" } }),
      );
    }
    const page = await context.newPage();
    await page.clock.install({ time });
    await page.goto(shell.address);
    // The shell's forwarding keeps the web service's session for every page on its origin: one sign-in serves all.
    const email = page.getByLabel("Email");
    await email.or(page.getByText("Tạo album mới").first()).waitFor();
    if (await email.isVisible()) {
      await signIn(page, service, `${shell.origin}/album`, "lan@studio.test");
    }
    await closeMovedPortNote(page);
    return { context, page };
  }

  /** Opens the album list at `time` and lets it stay quiet for `quietMs`. */
  async function openAlbumsAt(page: Page, time: number, quietMs = 9_000): Promise<void> {
    await page.clock.setSystemTime(time);
    await page.goto(`${shell.origin}/album`);
    // The list has loaded once its way to a new album shows; the card waits for that.
    await page.getByText("Tạo album mới").first().waitFor();
    await page.clock.runFor(quietMs);
  }

  beforeAll(async () => {
    service = await startService();
    shell = await startShell({ env: { QUILMORA_API_BASE: service.base } });
    browser = await launchChromium();
  }, 120_000);

  afterAll(async () => {
    await browser?.close();
    await shell?.stop();
    await service?.stop();
  });

  it("waits for a later day and 8 s of quiet, keeps away after Later, and links out without an opener", async () => {
    const { context, page } = await visitor(FIRST_DAY, false);
    await openAlbumsAt(page, FIRST_DAY + HOUR, 60_000);
    expect(await card(page).count()).toBe(0);

    // More than a day after the first visit, which was recorded an hour after the first day began.
    const nextDay = FIRST_DAY + 26 * HOUR;
    await openAlbumsAt(page, nextDay, 8_000);
    await card(page).waitFor();
    await mkdir(ARTEFACTS, { recursive: true });
    await page.screenshot({ path: path.join(ARTEFACTS, "app-invite-card.png") });
    // Not a dialog: the focus stays where it was.
    expect(await card(page).evaluate((element) => element.contains(document.activeElement))).toBe(false);

    await card(page).getByRole("button", { name: "Để sau" }).click();
    await card(page).waitFor({ state: "detached" });
    await openAlbumsAt(page, nextDay + 6 * DAY);
    expect(await card(page).count()).toBe(0);

    await openAlbumsAt(page, nextDay + 8 * DAY);
    const link = card(page).getByRole("link", { name: "Tải cho Windows" });
    expect(await link.getAttribute("href")).toBe(DOWNLOAD_PAGE);
    await context.route(`${DOWNLOAD_PAGE}**`, (route) =>
      route.fulfill({ contentType: "text/html", body: "<title>Tải Quilmora</title>" }),
    );
    const [tab] = await Promise.all([context.waitForEvent("page"), link.click()]);
    await tab.waitForLoadState();
    expect(tab.url()).toBe(DOWNLOAD_PAGE);
    expect(await tab.evaluate(() => window.opener)).toBeNull();
    await card(page).waitFor({ state: "detached" });
    const stored = (await page.evaluate(() => JSON.parse(localStorage.getItem("qmr.appInvite") ?? "null"))) as {
      firstSeenAt: number;
      dismissals: number;
      takenAt: number;
    };
    // The first visit counts from the first look at the album list; the page's clock also runs on its own.
    expect(stored.firstSeenAt - (FIRST_DAY + HOUR)).toBeLessThan(60_000);
    expect(stored.dismissals).toBe(1);
    expect(stored.takenAt).toBeGreaterThanOrEqual(nextDay + 8 * DAY);
    await context.close();
  });

  it("never shows in the shell's window", async () => {
    const { context, page } = await visitor(FIRST_DAY, true);
    await openAlbumsAt(page, FIRST_DAY + 3 * DAY, 60_000);
    expect(await card(page).count()).toBe(0);
    expect(await page.evaluate(() => localStorage.getItem("qmr.appInvite"))).toBeNull();
    await context.close();
  });
});
