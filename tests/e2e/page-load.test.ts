import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { Browser } from "playwright-core";
import { launchChromium } from "./support/browser";
import { startShell, type RunningShell } from "./support/shell";

describe("the page served by the shell", () => {
  let shell: RunningShell;
  let browser: Browser;

  beforeAll(async () => {
    shell = await startShell();
    browser = await launchChromium();
  });

  afterAll(async () => {
    await browser?.close();
    expect(await shell?.stop(), shell?.output()).toBe(0);
  });

  it("enters through the session address, gets the cookie and loads without policy violations or failures", async () => {
    const context = await browser.newContext();
    const page = await context.newPage();
    const problems: string[] = [];
    page.on("console", (message) => {
      if (/Content Security Policy|Refused to/i.test(message.text())) problems.push(`console: ${message.text()}`);
    });
    page.on("pageerror", (error) => problems.push(`page error: ${error.message}`));
    page.on("requestfailed", (request) => problems.push(`failed: ${request.url()} ${request.failure()?.errorText}`));
    page.on("response", (response) => {
      // The web service is not running here: its "/api/" answers are not the page's files.
      if (new URL(response.url()).pathname.startsWith("/api/")) return;
      if (response.status() >= 400) problems.push(`status ${response.status()}: ${response.url()}`);
    });
    await page.addInitScript(() => {
      document.addEventListener("securitypolicyviolation", (event) => {
        console.error(`Refused to load: ${event.violatedDirective} ${event.blockedURI}`);
      });
    });

    const first = await page.goto(shell.address);
    // Signed out (no web service here), the album list sends the visitor to the sign-in page.
    await expect.poll(() => page.url()).toBe(`${shell.origin}/dang-nhap?tiep=%2Falbum`);
    expect(first?.status()).toBe(200);
    expect(first?.headers()["content-security-policy"]).toContain("script-src 'self'");

    const cookies = await context.cookies(shell.origin);
    const port = new URL(shell.origin).port;
    expect(cookies).toEqual([
      expect.objectContaining({ name: `qlx_${port}`, httpOnly: true, sameSite: "Strict", path: "/" }),
    ]);

    await expect.poll(() => page.locator("h1").textContent()).toBe("Đăng nhập Quilmora");
    const icon = await page.evaluate(async () => (await fetch("/favicon.svg")).status);
    expect(icon).toBe(200);
    expect(problems).toEqual([]);
    await context.close();
  });

  it("refuses a visit without the session cookie", async () => {
    const context = await browser.newContext();
    const page = await context.newPage();
    const response = await page.goto(`${shell.origin}/album`);
    expect(response?.status()).toBe(403);
    await context.close();
  });
});
