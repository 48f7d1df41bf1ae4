import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { startWindowShell, windowClass, x11, type WindowShell } from "./support/window-shell";

/** The page's busy report, and whether the page holds a close as soon as the shell has answered it. */
async function reportBusy(page: WindowShell["page"], exporting: boolean): Promise<{ status: number; held?: boolean }> {
  return page.evaluate(async (flag) => {
    const response = await fetch("/__desktop/busy", {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ exporting: flag }),
    });
    return { status: response.status, held: (window as unknown as Probe).__quilmoraHoldClose };
  }, exporting);
}

type Probe = { closeRequests?: number; oldDocument?: boolean; __quilmoraHoldClose?: boolean };
const probe = (page: WindowShell["page"]) =>
  page.evaluate((): Probe => {
    const { closeRequests, oldDocument, __quilmoraHoldClose } = window as unknown as Probe;
    return { closeRequests, oldDocument, __quilmoraHoldClose };
  });

/** Starts an export as the page would: after a click, with the busy report, which the page holds by at once. */
async function startExport(page: WindowShell["page"]): Promise<void> {
  await page.mouse.click(20, 20);
  expect(await reportBusy(page, true)).toEqual({ status: 200, held: true });
}

describe.skipIf(!process.env.DISPLAY)("closing the window during an export", () => {
  let shell: WindowShell;

  beforeEach(async () => {
    shell = await startWindowShell();
  });

  afterEach(async () => {
    await shell?.stop();
  });

  it("refuses a close right after the export started and tells the page, and lets one 10 s later through", async () => {
    const { page } = shell;
    await expect.poll(() => page.locator("h1").textContent(), { timeout: 20_000 }).toBe("Đăng nhập Quilmora");
    // The shell answers the page's leave question; the test's own connection must not.
    page.on("dialog", () => undefined);
    await page.evaluate(() => {
      const scope = window as unknown as { closeRequests: number };
      scope.closeRequests = 0;
      addEventListener("quilmora:close-requested", () => (scope.closeRequests += 1));
    });
    // Chromium asks before-unload questions only of pages the user has touched; an export starts with a click.
    await startExport(page);
    expect(await x11("close", windowClass)).toBe("1");
    await expect
      .poll(() => page.evaluate(() => (window as unknown as { closeRequests: number }).closeRequests))
      .toBe(1);
    expect(page.isClosed()).toBe(false);

    // The grace period, by design: a page that never answers cannot keep the window open.
    await new Promise((resolve) => setTimeout(resolve, 10_500));
    expect(await x11("close", windowClass)).toBe("1");
    await expect(Promise.race([shell.exited(), new Promise((resolve) => setTimeout(resolve, 15_000))])).resolves.toBe(
      0,
    );
  }, 60_000);

  it("holds only a close of the window, never a reload or a link", async () => {
    const { page } = shell;
    await expect.poll(() => page.locator("h1").textContent(), { timeout: 20_000 }).toBe("Đăng nhập Quilmora");
    page.on("dialog", () => undefined);
    const reloads: Array<[string, () => Promise<unknown>]> = [
      ["the browser's reload (a key, a button)", () => page.reload()],
      ["the page's own reload", () => page.evaluate(() => void setTimeout(() => location.reload(), 0))],
    ];
    for (const [how, reload] of reloads) {
      await startExport(page);
      await page.evaluate(() => ((window as unknown as Probe).oldDocument = true));
      await reload();
      await expect.poll(async () => (await probe(page)).oldDocument, { timeout: 15_000, message: how }).toBeUndefined();
      // The export went with the old document: the new one is not held.
      expect((await probe(page)).__quilmoraHoldClose, how).not.toBe(true);
    }

    await expect.poll(() => page.locator("h1").textContent(), { timeout: 20_000 }).toBe("Đăng nhập Quilmora");
    await startExport(page);
    await page.evaluate(() => {
      const scope = window as unknown as Probe;
      scope.closeRequests = 0;
      addEventListener("quilmora:close-requested", () => (scope.closeRequests = (scope.closeRequests ?? 0) + 1));
      location.href = "https://example.com/while-exporting";
    });
    await expect.poll(() => shell.opened(), { timeout: 10_000 }).toEqual([["https://example.com/while-exporting"]]);
    expect(await probe(page)).toMatchObject({ closeRequests: 0, __quilmoraHoldClose: true });

    // The window manager's close is still held.
    expect(await x11("close", windowClass)).toBe("1");
    await expect.poll(async () => (await probe(page)).closeRequests).toBe(1);
    expect(page.isClosed()).toBe(false);
  }, 90_000);

  it("ends at once when the page confirms through the quit route, export or not", async () => {
    const { page } = shell;
    await expect.poll(() => page.locator("h1").textContent(), { timeout: 20_000 }).toBe("Đăng nhập Quilmora");
    page.on("dialog", () => undefined);
    await startExport(page);
    await page.evaluate(() => fetch("/__desktop/quit", { method: "POST" }).catch(() => undefined));
    await expect(Promise.race([shell.exited(), new Promise((resolve) => setTimeout(resolve, 15_000))])).resolves.toBe(
      0,
    );
  });
});
