import { mkdir } from "node:fs/promises";
import path from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser, Page } from "playwright-core";
import { launchChromium } from "./support/browser";
import { ARTEFACTS, startService, type RunningService } from "./support/service";
import { startShell, type RunningShell } from "./support/shell";

/** The page inside the shell, signing in against the stand-in web service through the shell's forwarding. */
describe("the page starts, detects the shell and signs in", () => {
  let service: RunningService;
  let shell: RunningShell;
  let browser: Browser;

  beforeAll(async () => {
    service = await startService();
    shell = await startShell({ env: { QUILMORA_API_BASE: service.base } });
    browser = await launchChromium();
  });

  afterAll(async () => {
    await browser?.close();
    await shell?.stop();
    await service?.stop();
  });

  async function enter(init?: (page: Page) => Promise<void>): Promise<Page> {
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    const page = await context.newPage();
    await init?.(page);
    await page.goto(shell.address);
    return page;
  }

  it("sends a signed-out visit to the sign-in page and back to the album once the mailed code is typed", async () => {
    const page = await enter();
    await page.goto(`${shell.origin}/album/abc`);
    await expect.poll(() => page.url()).toBe(`${shell.origin}/dang-nhap?tiep=%2Falbum%2Fabc`);
    const heading = page.getByRole("heading", { name: "Đăng nhập Quilmora" });
    await heading.waitFor();
    // Under the card: the terms note and the public site's links, in the menus' order.
    await page.getByText("Đăng nhập nghĩa là bạn đồng ý với Điều khoản sử dụng", { exact: false }).waitFor();
    const links = page.getByRole("navigation", { name: "Thông tin về Quilmora" }).getByRole("link");
    expect(await links.evaluateAll((all) => all.map((link) => link.getAttribute("href")))).toEqual([
      "/huong-dan/",
      "/blog/",
      "/phien-ban/",
      "/chinh-sach/dieu-khoan-su-dung/",
      "/chinh-sach/quyen-rieng-tu/",
      "/chinh-sach/",
    ]);

    await mkdir(ARTEFACTS, { recursive: true });
    await page.screenshot({ path: path.join(ARTEFACTS, "sign-in-email-step.png") });

    const email = "lan@studio.test";
    await page.getByLabel("Email").fill(email);
    await page.getByRole("button", { name: "Gửi mã đăng nhập" }).click();
    const codeField = page.getByLabel("Mã đăng nhập");
    await codeField.waitFor();
    await page.screenshot({ path: path.join(ARTEFACTS, "sign-in-code-step.png") });

    await codeField.fill("000000");
    await page.getByRole("button", { name: "Đăng nhập", exact: true }).click();
    await expect.poll(() => page.getByRole("alert").textContent()).toBe("Mã chưa đúng. Bạn còn 4 lần thử.");

    await codeField.fill(await service.latestCode(email));
    await page.getByRole("button", { name: "Đăng nhập", exact: true }).click();
    await expect.poll(() => page.url()).toBe(`${shell.origin}/album/abc`);
    // Signed in, the editor opens and says there is no album "abc" on this machine.
    await page.getByRole("link", { name: "Về danh sách album" }).waitFor();
    const me = await page.evaluate(
      async () => (await (await fetch("/api/auth/me")).json()) as { user?: { email?: string } },
    );
    expect(me.user?.email).toBe(email);
    // The shell holds the service's session for every page it serves: signed out again, the next cases meet the
    // sign-in page rather than a redirect to the album list, which won the race on a loaded machine.
    const signedOut = await page.evaluate(
      async () =>
        (
          await fetch("/api/auth/logout", {
            method: "POST",
            headers: { "Content-Type": "application/json" },
            body: "{}",
          })
        ).ok,
    );
    expect(signedOut).toBe(true);
    await page.context().close();
  });

  it("shows English texts with ?lang=en", async () => {
    const page = await enter();
    await page.goto(`${shell.origin}/dang-nhap?lang=en`);
    await page.getByRole("heading", { name: "Sign in to Quilmora" }).waitFor();
    // The button may render a moment after the heading; wait for it instead of sampling once.
    await page.getByRole("button", { name: "Send sign-in code" }).waitFor({ state: "visible" });
    expect(await page.evaluate(() => document.documentElement.lang)).toBe("en");
    await page.context().close();
  });

  it("reports itself as running in the desktop when the shell's window value is set", async () => {
    const asked: string[] = [];
    const page = await enter(async (p) => {
      p.on("request", (request) => {
        const { pathname } = new URL(request.url());
        if (pathname.startsWith("/__desktop/")) asked.push(pathname);
      });
      // What the shell's start script sets before any page script runs.
      await p.addInitScript(() => {
        Object.assign(window, {
          __QUILMORA_DESKTOP__: { version: "1.3.0", platform: "linux", arch: "x64" },
          quilmoraMachine: { cores: 4, memoryGb: 8 },
        });
      });
    });
    await expect.poll(() => page.evaluate(() => document.documentElement.dataset.shell)).toBe("desktop");
    // A new web-view profile asks the shell for its copy of the settings: the desktop adapters are in use.
    expect(asked).toContain("/__desktop/settings");
    await page.context().close();

    const web = await enter();
    await expect.poll(() => web.evaluate(() => document.documentElement.dataset.shell)).toBe("web");
    await web.context().close();
  });
});
