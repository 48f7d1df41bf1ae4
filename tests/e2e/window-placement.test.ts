import { execFile } from "node:child_process";
import { mkdir, mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { promisify } from "node:util";
import type { Page } from "playwright-core";
import { afterAll, describe, expect, it } from "vitest";
import { innerSize, resizeWindow, startWindowShell, windowLook } from "./support/window-shell";

/** The build's own rendering of the program's icon at one size, as ARGB numbers (ImageMagick reads the PNG). */
async function builtIcon(size: number): Promise<number[]> {
  const binary = process.env.QUILMORA_BINARY ?? "";
  const file = path.join(path.dirname(binary), `share/icons/hicolor/${size}x${size}/apps/com.quilmora.desktop.png`);
  const { stdout } = await promisify(execFile)("convert", [file, "-depth", "8", "rgba:-"], {
    encoding: "buffer",
    maxBuffer: 1 << 24,
  });
  const argb: number[] = [];
  for (let at = 0; at + 3 < stdout.length; at += 4) {
    // RGBA bytes to one ARGB number: alpha moves from the lowest byte to the highest.
    argb.push(((stdout.readUInt32BE(at) >>> 8) | (stdout.readUInt8(at + 3) << 24)) >>> 0);
  }
  return argb;
}

interface Bounds {
  left: number;
  top: number;
  width: number;
  height: number;
  windowState: "normal" | "minimized" | "maximized" | "fullscreen";
}

// The window as the browser reports it (make test-e2e gives Xvfb a 1920 x 1080 screen).
async function windowOf(
  page: Page,
): Promise<{ bounds: () => Promise<Bounds>; set: (bounds: Partial<Bounds>) => Promise<void> }> {
  const session = await page.context().newCDPSession(page);
  const { windowId } = (await session.send("Browser.getWindowForTarget")) as { windowId: number };
  return {
    bounds: async () => ((await session.send("Browser.getWindowForTarget")) as { bounds: Bounds }).bounds,
    set: async (bounds) => {
      await session.send("Browser.setWindowBounds", { windowId, bounds });
    },
  };
}

describe.skipIf(!process.env.DISPLAY)("the window's size and place", () => {
  const homes: string[] = [];
  afterAll(async () => {
    for (const home of homes) await rm(home, { recursive: true, force: true });
  });

  async function homeWithState(main: object): Promise<string> {
    const home = await mkdtemp(path.join(tmpdir(), "qmr-window-state-"));
    homes.push(home);
    const roaming = path.join(home, "roaming/com.quilmora.desktop");
    await mkdir(roaming, { recursive: true });
    await writeFile(path.join(roaming, ".window-state.json"), JSON.stringify({ main }));
    return home;
  }

  it("restores the saved size and place as the page's, shows its own title and icon, and saves them at the end", async () => {
    const home = await homeWithState({ width: 1200, height: 760, x: 100, y: 60, maximized: false });
    const shell = await startWindowShell({ home });
    const window = await windowOf(shell.page);
    // The saved size is the page's, whatever the browser draws around it; the place is the window's.
    await expect.poll(() => innerSize(shell.page), { timeout: 10_000 }).toEqual([1200, 760]);
    const restored = await window.bounds();
    expect(restored).toMatchObject({ left: 100, top: 60, width: 1200 });
    const frame = { width: restored.width - 1200, height: restored.height - 760 };

    // The page's own title and favicon have loaded: the window still shows the program's name and icon, every
    // size the build renders up to 256 pixels, and holds the smallest size, the page's 1024 x 680 with the frame
    // around it, as a hint for the window manager, also after the browser resized it.
    await expect.poll(() => shell.page.title(), { timeout: 20_000 }).toMatch(/ — Quilmora$/);
    await window.set({ width: 1100, height: 700 });
    const smallest = [1024 + frame.width, 680 + frame.height] as const;
    await expect
      .poll(() => windowLook(), { timeout: 10_000 })
      .toMatchObject({
        count: 1,
        size: [1100, 700],
        title: "Quilmora",
        wmName: "Quilmora",
        minSize: smallest,
        maxSize: null,
        iconSizes: [16, 24, 32, 48, 64, 128, 256].map((side) => [side, side]),
      });
    expect((await windowLook(32)).icon).toEqual(await builtIcon(32));
    // A window manager that keeps to the hint leaves the page 1024 x 680 at the smallest.
    expect(await resizeWindow(...smallest)).toBe(1);
    await expect.poll(() => innerSize(shell.page), { timeout: 10_000 }).toEqual([1024, 680]);

    await window.set({ left: 50, top: 40, width: 1300, height: 820 });
    await expect
      .poll(() => innerSize(shell.page), { timeout: 10_000 })
      .toEqual([1300 - frame.width, 820 - frame.height]);
    const state = path.join(home, "roaming/com.quilmora.desktop/.window-state.json");
    expect(await shell.stop(), shell.output()).toBe(0);
    expect(JSON.parse(await readFile(state, "utf8")).main).toMatchObject({
      width: 1300 - frame.width,
      height: 820 - frame.height,
      x: 50,
      y: 40,
      maximized: false,
    });
  });

  it("centres a window whose saved place lies on no screen", async () => {
    const home = await homeWithState({ width: 1200, height: 760, x: -5000, y: 60 });
    const shell = await startWindowShell({ home });
    const window = await windowOf(shell.page);
    await expect.poll(() => innerSize(shell.page), { timeout: 10_000 }).toEqual([1200, 760]);
    const { width, height } = await window.bounds();
    await expect
      .poll(async () => window.bounds(), { timeout: 10_000 })
      .toMatchObject({ left: Math.floor((1920 - width) / 2), top: Math.floor((1080 - height) / 2) });
    expect(await shell.stop(), shell.output()).toBe(0);
  });

  it("opens the installer's own small window, centred, of one size only and under its own title", async () => {
    const shell = await startWindowShell({ args: [] });
    expect(new URL(shell.page.url()).pathname).toBe("/setup.html");
    expect(await shell.page.locator('meta[name="google"]').getAttribute("content")).toBe("notranslate");
    const window = await windowOf(shell.page);
    await expect.poll(() => innerSize(shell.page), { timeout: 10_000 }).toEqual([960, 620]);
    const { width, height } = await window.bounds();
    await expect
      .poll(async () => window.bounds(), { timeout: 10_000 })
      .toMatchObject({ left: Math.floor((1920 - width) / 2), top: Math.floor((1080 - height) / 2) });

    // Moved, minimized and closed only: no resizing, no maximize function or button, the hints holding the whole
    // window at the page's 960 x 620 with the frame around it. The page's own title has loaded, and the window
    // keeps its own.
    await expect.poll(() => shell.page.title()).toBe("Quilmora");
    const fixed = { count: 1, title: "Cài đặt Quilmora", minSize: [width, height], maxSize: [width, height] };
    await expect.poll(() => windowLook(), { timeout: 10_000 }).toMatchObject(fixed);
    const { motif } = await windowLook();
    expect(motif?.[0]).toBe(3);
    expect(motif?.[1]).toBe(4 | 8 | 32);
    expect(motif?.[2]).toBe(1 | 4 | 64);
    // A title the page sets later is not the window's either.
    await shell.page.evaluate(() => (document.title = "Trang khác"));
    await expect.poll(() => windowLook(), { timeout: 10_000 }).toMatchObject(fixed);
    expect(await shell.stop(), shell.output()).toBe(0);
  });
});
