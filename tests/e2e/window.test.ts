import { readdir, readFile } from "node:fs/promises";
import { randomUUID } from "node:crypto";
import { cpus, totalmem } from "node:os";
import path from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import {
  holdFocusElsewhere,
  innerSize,
  startAgain,
  startWindowShell,
  until,
  windowClass,
  x11,
  type WindowShell,
} from "./support/window-shell";

/** The files under the folder that hold the text's bytes, as UTF-8 or as UTF-16 (some browser files store it). */
async function filesHolding(folder: string, text: string): Promise<string[]> {
  const found: string[] = [];
  for (const entry of await readdir(folder, { recursive: true, withFileTypes: true })) {
    if (!entry.isFile()) continue;
    const file = path.join(entry.parentPath, entry.name);
    const bytes = await readFile(file).catch(() => Buffer.alloc(0));
    if (bytes.includes(text) || bytes.includes(Buffer.from(text, "utf16le"))) found.push(file);
  }
  return found;
}

/** Every process's command line, as any local user can read them. */
async function allCommandLines(): Promise<string> {
  const lines: string[] = [];
  for (const entry of await readdir("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    lines.push(await readFile(path.join("/proc", entry, "cmdline"), "latin1").catch(() => ""));
  }
  return lines.join("\n");
}

describe.skipIf(!process.env.DISPLAY)("the shell's window", () => {
  let shell: WindowShell;
  let key = "";

  beforeAll(async () => {
    shell = await startWindowShell();
  });

  afterAll(async () => {
    expect(await shell?.stop(), shell?.output()).toBe(0);
  });

  it("shows the page the shell serves, with the start script's values, and never shows the key", async () => {
    const { page } = shell;
    await expect.poll(() => page.locator("h1").textContent(), { timeout: 20_000 }).toBe("Đăng nhập Quilmora");
    expect(page.url()).toMatch(/^http:\/\/127\.0\.0\.1:\d+\/dang-nhap\?tiep=%2Falbum$/);
    // Chromium offers no translation of a page that refuses it: the offer came at every start of the window.
    expect(await page.locator('meta[name="google"]').getAttribute("content")).toBe("notranslate");

    const values = await page.evaluate(() => {
      const scope = window as unknown as Record<string, unknown>;
      return { desktop: scope.__QUILMORA_DESKTOP__, machine: scope.quilmoraMachine };
    });
    expect(values.desktop).toEqual({ arch: "x86_64", platform: "linux", version: "1.3.0" });
    const machine = values.machine as { cores: number; memoryGb: number };
    expect(machine.cores).toBeGreaterThanOrEqual(1);
    expect(machine.cores).toBeLessThanOrEqual(cpus().length);
    expect(machine.memoryGb).toBe(Math.round((totalmem() / 2 ** 30) * 10) / 10);

    // The key is in the page's cookie only: in no command line, no log, no output.
    const port = new URL(page.url()).port;
    const cookie = (await page.context().cookies()).find((candidate) => candidate.name === `qlx_${port}`);
    expect(cookie).toMatchObject({ value: expect.stringMatching(/^[0-9a-f]{48}$/), path: "/", httpOnly: true });
    expect(cookie).toMatchObject({ domain: "127.0.0.1", secure: false, sameSite: "Strict", expires: -1 });
    key = cookie!.value;
    expect(await allCommandLines()).not.toContain(key);
    const log = await readFile(path.join(shell.home, "local/com.quilmora.desktop/shell.log"), "utf8").catch(() => "");
    expect(log).not.toContain(key);
    expect(shell.output()).not.toContain(key);
  });

  it("gives the page 1440 × 900 when the first start's maximized window is restored", async () => {
    const { page } = shell;
    const session = await page.context().newCDPSession(page);
    const { windowId } = (await session.send("Browser.getWindowForTarget")) as { windowId: number };
    // The user's un-maximize; a bare X server has no window manager to maximize the window in the first place.
    await session.send("Browser.setWindowBounds", { windowId, bounds: { windowState: "normal" } });
    await expect.poll(() => innerSize(page), { timeout: 10_000 }).toEqual([1440, 900]);
    await session.detach();
  });

  it("keeps the page where it is and opens other sites with the system's handler", async () => {
    const { page } = shell;
    const before = page.url();
    await page.evaluate(() => {
      location.href = "https://example.com/a b?x=1#part";
    });
    // One navigation at a time: a second one would cancel the first before it reached the shell.
    await expect.poll(() => shell.opened(), { timeout: 10_000 }).toHaveLength(1);
    await page.evaluate(() => {
      location.href = "/huong-dan/bat-dau#muc-2";
    });
    await expect
      .poll(() => shell.opened(), { timeout: 10_000 })
      .toEqual([["https://example.com/a%20b?x=1#part"], ["https://quilmora.com/huong-dan/bat-dau"]]);
    expect(page.url()).toBe(before);
    expect(await page.locator("h1").textContent()).toBe("Đăng nhập Quilmora");
  });

  it("puts navigations that fetch nothing to the same policy: mail opens outside, the rest leave the page be", async () => {
    const { page } = shell;
    const before = page.url();
    const openedBefore = await shell.opened();
    await page.evaluate(() => ((window as unknown as { stayed: boolean }).stayed = true));
    const addresses = [
      "mailto:hotro@quilmora.com?subject=Xin chào",
      "data:text/html,<h1>replaced</h1>",
      "about:version",
      "javascript:window.ran=true",
      "file:///etc/hosts",
      "tel:+84901234567",
    ];
    for (const address of addresses) {
      await page.evaluate((to) => {
        location.href = to;
      }, address);
    }
    // A web address last: once it has been opened, every address before it has been decided.
    await page.evaluate(() => {
      location.href = "https://example.com/after";
    });
    await expect
      .poll(async () => (await shell.opened()).slice(openedBefore.length), { timeout: 10_000 })
      .toEqual([["mailto:hotro@quilmora.com?subject=Xin%20ch%C3%A0o"], ["https://example.com/after"]]);
    expect(page.url()).toBe(before);
    const scope = await page.evaluate(() => {
      const { stayed, ran } = window as unknown as { stayed?: boolean; ran?: boolean };
      return { stayed, ran };
    });
    expect(scope).toEqual({ stayed: true, ran: undefined });
  });

  it("never opens a second window", async () => {
    const { page } = shell;
    const session = await page.context().newCDPSession(page);
    const pageTargets = async () =>
      ((await session.send("Target.getTargets")).targetInfos as Array<{ type: string }>).filter(
        (target) => target.type === "page",
      ).length;
    const openedBefore = (await shell.opened()).length;
    await page.evaluate(() => {
      window.open("https://example.org/from-window-open");
      window.open("/album", "_blank");
      window.open("");
    });
    await expect.poll(() => shell.opened(), { timeout: 10_000 }).toHaveLength(openedBefore + 1);
    expect((await shell.opened()).at(-1)).toEqual(["https://example.org/from-window-open"]);
    await expect.poll(pageTargets, { timeout: 10_000 }).toBe(1);
    await session.detach();
  });

  it("ends a second start and brings the first window forward", async () => {
    const release = await holdFocusElsewhere();
    try {
      expect(await x11("focused-class")).toBe("qmr-test-focus");
      expect(await startAgain(shell)).toBe(0);
      await expect.poll(() => x11("focused-class"), { timeout: 10_000 }).toBe(windowClass);
    } finally {
      release();
    }
    await until(async () => ((await shell.page.title()) ? true : undefined), "the page after the second start");
  });

  it("closes the page at the end, so its unload handlers run, and leaves the key in no profile file", async () => {
    const marker = `unloaded-${randomUUID()}`;
    await shell.page.evaluate((text) => {
      addEventListener("pagehide", () => localStorage.setItem("qmr-test-unload", text));
    }, marker);
    expect(await shell.stop({ keepFolders: true })).toBe(0);
    // The browser wrote what the handler stored into its profile before it ended, and the session key nowhere.
    const profile = path.join(shell.home, "local/com.quilmora.desktop/webview");
    expect(await filesHolding(profile, marker)).not.toEqual([]);
    expect(key).not.toBe("");
    expect(await filesHolding(profile, key)).toEqual([]);
  });
});
