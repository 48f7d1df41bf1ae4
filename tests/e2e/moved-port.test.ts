import { mkdir } from "node:fs/promises";
import { createServer, type Server } from "node:net";
import path from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser, BrowserContext } from "playwright-core";
import { launchChromium } from "./support/browser";
import { ARTEFACTS } from "./support/service";
import { startShell, type RunningShell } from "./support/shell";

const USUAL_PORT = 47861;

/** Holds the shell's usual port; null when another program holds it already, which moves the shell just the same. */
function holdUsualPort(): Promise<Server | null> {
  return new Promise((resolve) => {
    const server = createServer();
    server.once("error", () => resolve(null));
    server.listen(USUAL_PORT, "127.0.0.1", () => resolve(server));
  });
}

/** With its usual port taken, the shell runs on another one and the page says once why old albums are not shown. */
describe("the shell on another port", () => {
  let holder: Server | null;
  let shell: RunningShell;
  let browser: Browser;

  beforeAll(async () => {
    holder = await holdUsualPort();
    shell = await startShell();
    browser = await launchChromium();
  });

  afterAll(async () => {
    await browser?.close();
    await shell?.stop();
    await new Promise<void>((resolve) => (holder ? holder.close(() => resolve()) : resolve()));
  });

  async function openWindow(inShell = true): Promise<BrowserContext> {
    const context = await browser.newContext({ viewport: { width: 1280, height: 860 } });
    if (inShell) {
      await context.addInitScript(() => {
        Object.assign(window, { __QUILMORA_DESKTOP__: { version: "1.3.0", platform: "linux", arch: "x64" } });
      });
    }
    return context;
  }

  it("names the port and the reason once per run, and closes", async () => {
    const port = Number(new URL(shell.origin).port);
    // Only when another program held the port and let it go just then could the shell have taken it.
    if (holder) expect(port).not.toBe(USUAL_PORT);
    const context = await openWindow();
    const page = await context.newPage();
    await page.goto(shell.address);
    await page.getByRole("heading", { name: "Đăng nhập Quilmora" }).waitFor();
    const note = page.locator(".moved-port-note");
    if (port === USUAL_PORT) {
      expect(await note.count()).toBe(0);
      await context.close();
      return;
    }
    await note.waitFor();
    expect(await note.textContent()).toContain(`Quilmora đang chạy ở cổng ${port}`);
    expect(await note.textContent()).toContain(`giữ cổng quen thuộc ${USUAL_PORT}`);
    await mkdir(ARTEFACTS, { recursive: true });
    await page.screenshot({ path: path.join(ARTEFACTS, "moved-port.png") });
    await note.getByRole("button", { name: "Đóng" }).click();
    await note.waitFor({ state: "detached" });

    await page.reload();
    await page.getByRole("heading", { name: "Đăng nhập Quilmora" }).waitFor();
    expect(await note.count()).toBe(0);
    await context.close();
  });

  it("says nothing to a page that is not inside the shell", async () => {
    const context = await openWindow(false);
    const page = await context.newPage();
    await page.goto(shell.address);
    await page.getByRole("heading", { name: "Đăng nhập Quilmora" }).waitFor();
    expect(await page.locator(".moved-port-note").count()).toBe(0);
    await context.close();
  });
});
