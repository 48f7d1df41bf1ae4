import { mkdir, mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import type { Page } from "playwright-core";
import { afterAll, describe, expect, it } from "vitest";
import { startWindowShell } from "./support/window-shell";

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

  it("restores the saved size and place, keeps the smallest size and saves the last one at the end", async () => {
    const home = await homeWithState({ width: 1200, height: 760, x: 100, y: 60, maximized: false });
    const shell = await startWindowShell({ home });
    const window = await windowOf(shell.page);
    expect(await window.bounds()).toMatchObject({ left: 100, top: 60, width: 1200, height: 760 });

    await window.set({ width: 800, height: 500 });
    await expect.poll(async () => (await window.bounds()).width, { timeout: 10_000 }).toBe(1024);
    expect((await window.bounds()).height).toBe(680);

    await window.set({ left: 50, top: 40, width: 1300, height: 820 });
    const state = path.join(home, "roaming/com.quilmora.desktop/.window-state.json");
    expect(await shell.stop(), shell.output()).toBe(0);
    expect(JSON.parse(await readFile(state, "utf8")).main).toMatchObject({
      width: 1300,
      height: 820,
      x: 50,
      y: 40,
      maximized: false,
    });
  });

  it("centres a window whose saved place lies on no screen", async () => {
    const home = await homeWithState({ width: 1200, height: 760, x: -5000, y: 60 });
    const shell = await startWindowShell({ home });
    const window = await windowOf(shell.page);
    await expect
      .poll(async () => window.bounds(), { timeout: 10_000 })
      .toMatchObject({ left: (1920 - 1200) / 2, top: (1080 - 760) / 2, width: 1200, height: 760 });
    expect(await shell.stop(), shell.output()).toBe(0);
  });

  it("opens the installer's own small window, centred, on the setup page", async () => {
    const shell = await startWindowShell({ args: [] });
    expect(new URL(shell.page.url()).pathname).toBe("/setup.html");
    const window = await windowOf(shell.page);
    await expect
      .poll(async () => window.bounds(), { timeout: 10_000 })
      .toMatchObject({ left: (1920 - 960) / 2, top: (1080 - 620) / 2, width: 960, height: 620 });
    expect(await shell.stop(), shell.output()).toBe(0);
  });
});
