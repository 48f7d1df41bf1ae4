import { mkdir } from "node:fs/promises";
import path from "node:path";
import type { BrowserContext, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { crashPage, markDesktopWindow, runLedger, storeSettings } from "./support/crash-page";
import { openDesktopSession, type DesktopSession } from "./support/desktop-session";
import { fillNewAlbum } from "./support/new-album";
import { ARTEFACTS } from "./support/service";
import type { RunningShell } from "./support/shell";
import { closeMovedPortNote, signIn } from "./support/sign-in";

interface DevBugReport {
  source?: string;
  message: string;
  log: string;
  context: { safeMode?: boolean } & Record<string, unknown>;
}

/** Signed in inside the shell's window: crashes during start-up turn safe mode on, and the banner turns it off. */
describe("crash loops and safe mode", () => {
  let session: DesktopSession | undefined;
  let shell: RunningShell;
  let context: BrowserContext;
  let page: Page;
  let albumId = "";

  const autoReports = async () => {
    const reply = (await (await fetch(`${session!.service.base}/api/dev/bug-reports`)).json()) as {
      items: DevBugReport[];
    };
    return reply.items.filter((item) => item.source === "auto");
  };

  /** A new window on the album list, once its run is written and busy starting up. */
  async function startPage(): Promise<Page> {
    const next = await context.newPage();
    await next.goto(`${shell.origin}/album`);
    await expect
      .poll(async () => (await runLedger(next))?.runs.some((run) => run.busy.includes("startup")) ?? false)
      .toBe(true);
    return next;
  }

  const banner = (on: Page) => on.getByRole("status", { name: "Chế độ an toàn" });

  beforeAll(async () => {
    session = await openDesktopSession({ editorGuideSeen: true });
    ({ shell, page } = session);
    context = page.context();
    await markDesktopWindow(context);
    await signIn(page, session.service, `${shell.origin}/album/moi`, "lan@studio.test");
    await closeMovedPortNote(page);
    albumId = await fillNewAlbum(page, "Cưới Lan & Minh");
    // The editor records the album as the one edited last.
    await page.goto(`${shell.origin}/album/${albumId}`);
    await page.waitForFunction((id) => localStorage.getItem("quilmora.recentAlbum") === id, albumId);
    await storeSettings(page, {
      "general.reopenLastAlbum": true,
      "performance.mode": "fast",
      "privacy.crashReports": true,
    });
    await page.close({ runBeforeUnload: false });
  });

  afterAll(async () => {
    await session?.close();
  });

  it("starts in safe mode after two crashes in start-up, without reopening the album or touching the settings", async () => {
    const first = await startPage();
    // The window closed after setting up ended cleanly: nothing counted yet.
    expect((await runLedger(first)).crashes).toBe(0);
    // Reopening works in a normal run.
    await first.waitForURL(new RegExp(`/album/${albumId}$`));
    await crashPage(first);

    const second = await startPage();
    await second.waitForURL(new RegExp(`/album/${albumId}$`));
    expect(await banner(second).count()).toBe(0);
    await crashPage(second);

    const safe = await startPage();
    await banner(safe).waitFor();
    expect(await banner(safe).textContent()).toContain("QMR-904");
    expect(new URL(safe.url()).pathname).toBe("/album");
    await mkdir(ARTEFACTS, { recursive: true });
    await safe.screenshot({ path: path.join(ARTEFACTS, "safe-mode-banner.png") });
    expect(
      await safe.evaluate(() => JSON.parse(localStorage.getItem("quilmora.settings") ?? "{}").values),
    ).toMatchObject({ "general.reopenLastAlbum": true, "performance.mode": "fast", "privacy.crashReports": true });
    // The desktop shell reports no first crash without logged errors; the one that turned safe mode on, it does.
    await expect.poll(async () => (await autoReports()).length, { timeout: 15_000 }).toBe(1);
    expect((await autoReports())[0]?.context.safeMode).toBe(true);
    page = safe;
  });

  it("stays in safe mode after a third crash, and turning it off reloads into a normal run", async () => {
    await crashPage(page);
    const again = await startPage();
    await banner(again).waitFor();
    expect((await runLedger(again)).crashes).toBe(3);

    await Promise.all([again.waitForEvent("load"), again.getByRole("button", { name: "Tắt chế độ an toàn" }).click()]);
    await again.getByRole("heading").first().waitFor();
    expect(await banner(again).count()).toBe(0);
    expect(await runLedger(again)).toMatchObject({ crashes: 0, safeMode: false });
    page = again;
  });

  it("reports an uncaught error once with the album's name hidden, and no more than five a day", async () => {
    const raise = (message: string) =>
      page.evaluate((text) => {
        setTimeout(() => {
          throw new Error(text);
        });
      }, message);
    for (let n = 0; n < 3; n++) await raise("Không vẽ được trang 3 của Cưới Lan & Minh");
    await expect.poll(async () => (await autoReports()).length, { timeout: 15_000 }).toBe(2);
    const named = (await autoReports()).find((report) => report.message.includes("[tên]"));
    expect(named).toBeDefined();
    expect(JSON.stringify(await autoReports())).not.toContain("Lan & Minh");

    // Two sent so far today: three more go out, the sixth does not.
    for (const word of ["alpha", "beta", "gamma", "delta"]) await raise(`Lỗi thử nghiệm ${word}`);
    await expect.poll(async () => (await autoReports()).length, { timeout: 15_000 }).toBe(5);
    await new Promise((resolve) => setTimeout(resolve, 3_000));
    expect(await autoReports()).toHaveLength(5);
  });
});
