// The shell's runs in one home as restarts move them from port to port, for the tests of albums stored under
// another port than the usual one. Such a test names its own usual port (QUILMORA_USUAL_PORT), so no other program
// on the machine, and no fixed port it may hold, changes the road.
import { mkdir, mkdtemp, readdir, readFile, readlink, realpath, rm } from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { chromium, type Browser, type Locator, type Page } from "playwright-core";
import { expect } from "vitest";
import { newAlbum, signInShell } from "./backup-pages";
import { freePortBlock } from "./ports";
import { ARTEFACTS, type RunningService } from "./service";
import { signOutInSettings } from "./sign-in";
import { startWindowShell, until, type WindowShell } from "./window-shell";

/** Pids of the shell's runs in `home`: a run started by a restart is no child of the test's. */
async function shellsIn(home: string): Promise<number[]> {
  const binary = await realpath(process.env.QUILMORA_BINARY ?? "");
  const pids: number[] = [];
  for (const name of await readdir("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    const exe = await readlink(`/proc/${name}/exe`).catch(() => "");
    if (exe !== binary) continue;
    const environ = await readFile(`/proc/${name}/environ`, "latin1").catch(() => "");
    if (environ.split("\0").includes(`HOME=${home}`)) pids.push(Number(name));
  }
  return pids;
}

export class PortRuns {
  readonly service: RunningService;
  readonly home: string;
  readonly usual: number;
  /** The run the test started last. */
  shell: WindowShell | undefined;
  readonly #browsers: Browser[] = [];

  private constructor(service: RunningService, home: string, usual: number) {
    this.service = service;
    this.home = home;
    this.usual = usual;
  }

  /** A scratch home and a usual port whose fall-backs are free too. */
  static async create(service: RunningService, name: string): Promise<PortRuns> {
    await mkdir(ARTEFACTS, { recursive: true });
    return new PortRuns(service, await mkdtemp(path.join(tmpdir(), `qmr-${name}-`)), await freePortBlock());
  }

  /** Starts the shell in the home: on the usual port, unless another program holds it. */
  async start(): Promise<WindowShell> {
    this.shell = await startWindowShell({
      home: this.home,
      env: { QUILMORA_API_BASE: this.service.base, QUILMORA_USUAL_PORT: String(this.usual) },
    });
    return this.shell;
  }

  /** The window of whichever run of the shell now shows a page on `port`, through the browser's debugging port. */
  windowOn(port: number): Promise<Page> {
    return until(
      async () => {
        const browser = await chromium.connectOverCDP(`http://127.0.0.1:${this.shell!.devtoolsPort}`, {
          timeout: 2_000,
        });
        const page = browser
          .contexts()
          .flatMap((context) => context.pages())
          .find((candidate) => candidate.url().startsWith(`http://127.0.0.1:${port}/`));
        if (page) {
          this.#browsers.push(browser);
          return page;
        }
        await browser.close();
        return undefined;
      },
      `a window on port ${port}`,
      120_000,
    );
  }

  /**
   * Each account signs in, makes an album and, all but the last, signs out again: albums of several accounts
   * under this run's port. Gives the page's origin and the albums' ids.
   */
  async albumsOf(page: Page, albums: readonly { email: string; name: string }[]) {
    let origin = "";
    const ids: string[] = [];
    for (const [index, { email, name }] of albums.entries()) {
      origin = await signInShell(page, (address) => this.service.latestCode(address), email);
      ids.push(await newAlbum(page, origin, name));
      if (index < albums.length - 1) await signOutInSettings(page, origin);
    }
    return { origin, ids };
  }

  /**
   * Brings the signed-in account's albums from the port `note` names: this run ends, one on that port backs them
   * up, then one on the usual port opens them. Gives that run's window and its summary of the albums brought.
   */
  async bringAlbumsHome(note: Locator): Promise<{ page: Page; summary: Locator }> {
    await note.getByRole("button", { name: "Mang album về đây" }).click();
    expect(await this.shell!.exited()).toBe(0);
    const page = await this.windowOn(this.usual);
    const summary = page.locator(".moved-port-note", { hasText: "Đã mang album về" });
    await summary.waitFor({ timeout: 120_000 });
    return { page, summary };
  }

  /** Ends every run of the shell in the home, those a restart started included. */
  async endRuns(): Promise<void> {
    for (const pid of await shellsIn(this.home)) process.kill(pid, "SIGTERM");
    await expect.poll(() => shellsIn(this.home), { timeout: 60_000 }).toEqual([]);
  }

  async close(): Promise<void> {
    for (const browser of this.#browsers) await browser.close().catch(() => undefined);
    await this.shell?.stop({ keepFolders: true });
    await this.endRuns().catch(() => undefined);
    await rm(this.home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  }
}
