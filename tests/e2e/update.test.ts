import { execFile, spawn, type ChildProcess } from "node:child_process";
import { createHash } from "node:crypto";
import { createReadStream } from "node:fs";
import {
  appendFile,
  chmod,
  copyFile,
  mkdir,
  mkdtemp,
  open,
  readdir,
  readFile,
  readlink,
  rm,
  stat,
  writeFile,
} from "node:fs/promises";
import { tmpdir } from "node:os";
import path from "node:path";
import { promisify } from "node:util";
import { chromium, type Browser, type Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { startHoldingServer, type HoldingServer } from "./support/forwarding-server";
import { fillNewAlbum } from "./support/new-album";
import { freePortBlock } from "./support/ports";
import { ARTEFACTS, startService, type RunningService } from "./support/service";
import { until } from "./support/window-shell";

const run = promisify(execFile);
const APP_ID = "com.quilmora.desktop";
const UNINSTALL_KEY = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quilmora";
/** Chromium keeps its crash reports here whatever profile folder it is given; nothing of ours writes there. */
const CRASH_REPORTS = path.join(".config", "chromium", "Crash Reports");
/**
 * What every program the cycle starts writes (the programs those start write with them), each browser's output,
 * and copies of the shell logs of every run; emptied when the file starts.
 */
const OUTPUT = path.join(ARTEFACTS, "update-cycle");

const quoted = (text: string) => `'${text.replaceAll("'", `'\\''`)}'`;

/** The test build's neighbours: the two signed versions, the signing tool and the key pair made with them. */
function buildFile(name: string): string {
  const binary = process.env.QUILMORA_BINARY;
  if (!binary) throw new Error("QUILMORA_BINARY must name the built shell (make test-e2e sets it)");
  return path.join(path.dirname(binary), name);
}

async function sha256Of(file: string): Promise<string> {
  const hash = createHash("sha256");
  for await (const chunk of createReadStream(file)) hash.update(chunk as Buffer);
  return hash.digest("hex");
}

/** Every path under `folder`, relative and sorted; links are listed, never followed. */
async function listing(folder: string): Promise<string[]> {
  return (await readdir(folder, { recursive: true })).sort();
}

/** The Desktop Entry value's escapes, then the Exec key's quoting, as a desktop would read the command. */
function execArguments(value: string): string[] {
  const unescaped = value.replace(/\\([sntr\\])/g, (_match, code: string) =>
    code === "s" ? " " : code === "n" ? "\n" : code === "t" ? "\t" : code === "r" ? "\r" : "\\",
  );
  const args: string[] = [];
  let current: string | null = null;
  for (let index = 0; index < unescaped.length; index += 1) {
    const char = unescaped[index]!;
    if (char === " ") {
      if (current !== null) args.push(current);
      current = null;
    } else if (char === '"') {
      current ??= "";
      for (index += 1; unescaped[index] !== '"'; index += 1) {
        if (index >= unescaped.length) throw new Error(`unterminated quote in ${value}`);
        if (unescaped[index] === "\\") index += 1;
        current += unescaped[index];
      }
    } else {
      current = (current ?? "") + char;
    }
  }
  if (current !== null) args.push(current);
  return args.map((arg) => arg.replaceAll("%%", "%"));
}

/** The Exec line of a group of a desktop entry. */
function entryExec(entry: string, group: string): string {
  const body = entry.split(/^\[/m).find((section) => section.startsWith(`${group}]`));
  const exec = body && /^Exec=(.*)$/m.exec(body)?.[1];
  if (!exec) throw new Error(`no Exec in [${group}]`);
  return exec;
}

/** Pids of this user's processes whose executable is `program` (also after it was replaced or deleted). */
async function processesOf(program: string): Promise<number[]> {
  const pids: number[] = [];
  for (const name of await readdir("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    const exe = await readlink(`/proc/${name}/exe`).catch(() => "");
    if (exe === program || exe === `${program} (deleted)`) pids.push(Number(name));
  }
  return pids;
}

const exists = (file: string) =>
  stat(file).then(
    () => true,
    () => false,
  );

/**
 * A new user's whole cycle with HOME the only folder given: the download starts the setup window, which installs
 * and opens the installed copy; the update card, pressed on the album list, brings it to 1.3.1 after the user went
 * on to an album; the desktop entry's "uninstall" action opens the removal screen, which removes everything the
 * cycle wrote, or keeps the albums and the library when asked.
 */
describe.skipIf(!process.env.DISPLAY)("installing, updating and removing Quilmora", () => {
  let service: RunningService;
  let releaseSite: HoldingServer;
  let scratch: string;
  let home: string;
  let tools: string;
  const started: ChildProcess[] = [];
  const connected: Browser[] = [];
  const downloaded = () => path.join(home, "Tải về", "quilmora-update-1.3.0");
  const program = () => path.join(home, ".local", "share", "Programs", "Quilmora", "quilmora");
  const menuEntry = () => path.join(home, ".local", "share", "applications", `${APP_ID}.desktop`);
  const dataDir = () => path.join(home, ".local", "share", APP_ID);
  const roamingDir = () => path.join(home, ".config", APP_ID);

  /**
   * A browser wrapper that keeps the browser's output beside the program's. Its debugging port is one the system
   * picks when the browser starts, which its output names: a port picked by the test would have to stay free from
   * then on, and two browsers of the cycle that overlap (the installer's, still closing, and the installed copy's)
   * would need it at once.
   */
  async function chromiumFor(name: string): Promise<string> {
    const wrapper = path.join(tools, `chromium-${name}`);
    const real = process.env.QUILMORA_CHROMIUM ?? "/usr/lib/chromium/chromium";
    const log = path.join(OUTPUT, `${name}-chromium-`);
    await writeFile(
      wrapper,
      `#!/bin/sh\nexec >>${quoted(log)}"$$.log" 2>&1\ndate -u +%FT%T.%3NZ\nexec ${quoted(real)} --remote-debugging-port=0 "$@"\n`,
      { mode: 0o755 },
    );
    return wrapper;
  }

  /**
   * Starts a program as the user's desktop would: HOME given, the runtime and temporary folders outside it. Its
   * output, and that of the programs it starts, goes to "<name>.log" in the output folder.
   */
  async function launch(argv: readonly string[], name: string): Promise<ChildProcess> {
    const file = path.join(OUTPUT, `${name}.log`);
    const log = await open(file, "a");
    await log.write(`${new Date().toISOString()} started ${argv.join(" ")}\n`);
    try {
      const child = spawn(argv[0]!, argv.slice(1), {
        cwd: home,
        env: {
          PATH: `${tools}:${process.env.PATH ?? "/usr/bin:/bin"}`,
          HOME: home,
          XDG_RUNTIME_DIR: path.join(scratch, "runtime"),
          TMPDIR: path.join(scratch, "tmp"),
          DISPLAY: process.env.DISPLAY,
          ...(process.env.XAUTHORITY ? { XAUTHORITY: process.env.XAUTHORITY } : {}),
          LANG: "C.UTF-8",
          QUILMORA_CHROMIUM: await chromiumFor(name),
          QUILMORA_API_BASE: service.base,
          QUILMORA_UPDATE_ORIGIN: releaseSite.base,
          // The cycle's own usual port: the installed copy and the updated one must meet on it, whichever of the
          // fixed ports other programs on the machine hold.
          QUILMORA_USUAL_PORT: String(usualPort),
        },
        stdio: ["ignore", log.fd, log.fd],
      });
      child.once("exit", (code, signal) => {
        void appendFile(file, `${new Date().toISOString()} ended: ${code ?? signal}\n`);
      });
      started.push(child);
      return child;
    } finally {
      await log.close();
    }
  }

  /**
   * Copies every run's shell log as it is now: the setup windows keep theirs in temporary folders that go with
   * them, and the removal takes the application's.
   */
  async function keepShellLogs(): Promise<void> {
    const files = await readdir(scratch, { recursive: true }).catch(() => [] as string[]);
    for (const file of files.filter((name) => path.basename(name) === "shell.log")) {
      await copyFile(path.join(scratch, file), path.join(OUTPUT, `shell-log ${file.replaceAll("/", " ")}`)).catch(
        () => undefined,
      );
    }
  }

  const exitOf = (child: ChildProcess) =>
    new Promise<number | null>((resolve) => {
      if (child.exitCode !== null) resolve(child.exitCode);
      else child.once("exit", (code) => resolve(code));
    });

  /** Debugging addresses whose browser has ended. */
  const closedBrowsers = new Set<string>();

  /** The debugging addresses of the browsers started under `name`'s wrapper, as their output names them. */
  async function browserEndpoints(name: string): Promise<string[]> {
    const endpoints: string[] = [];
    for (const file of await readdir(OUTPUT)) {
      if (!file.startsWith(`${name}-chromium-`)) continue;
      const listening = /^DevTools listening on (ws:\/\/\S+)$/m.exec(await readFile(path.join(OUTPUT, file), "utf8"));
      if (listening) endpoints.push(listening[1]!);
    }
    return endpoints;
  }

  /**
   * The page whose address matches in a browser started under `name`'s wrapper. Each look is noted in
   * "windows.log" of the output folder, and the last ones in the message of a window that never came; a window
   * whose `owner` ended first fails at once.
   */
  async function windowPage(name: string, address: RegExp, owner?: ChildProcess): Promise<Page> {
    const deadline = Date.now() + 90_000;
    const seen = new Map<string, string>();
    for (;;) {
      for (const endpoint of await browserEndpoints(name)) {
        if (closedBrowsers.has(endpoint)) continue;
        const begun = Date.now();
        let browser: Browser | undefined;
        let page: Page | undefined;
        try {
          // Connecting waits for every page of the browser to answer, which a loaded machine may take seconds for.
          browser = await chromium.connectOverCDP(endpoint, { timeout: 30_000 });
          const pages = browser.contexts().flatMap((context) => context.pages());
          seen.set(endpoint, `pages ${JSON.stringify(pages.map((candidate) => candidate.url().slice(0, 100)))}`);
          page = pages.find((candidate) => address.test(candidate.url()));
        } catch (error) {
          const message = String(error instanceof Error ? error.message : error).split("\n")[0]!;
          // The browser listened before it named its address: refused now, it has ended.
          if (message.includes("ECONNREFUSED")) closedBrowsers.add(endpoint);
          seen.set(endpoint, message);
        }
        await appendFile(
          path.join(OUTPUT, "windows.log"),
          `${new Date().toISOString()} ${address.source} at ${endpoint}: ${seen.get(endpoint)} (${Date.now() - begun} ms)\n`,
        );
        if (page && browser) {
          connected.push(browser);
          return page;
        }
        await browser?.close();
      }
      const last = [...seen].map(([endpoint, what]) => `${endpoint}: ${what}`).join("; ") || "no browser";
      const ended = owner && (owner.exitCode ?? owner.signalCode);
      if (ended !== undefined && ended !== null) {
        throw new Error(`${name} ended (${ended}) before a window at ${address.source} opened; last seen ${last}`);
      }
      if (Date.now() > deadline)
        throw new Error(`timed out waiting for a window at ${address.source}; last seen ${last}`);
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }

  let usualPort = 0;
  let first: string[] = [];

  beforeAll(async () => {
    await rm(OUTPUT, { recursive: true, force: true });
    await mkdir(OUTPUT, { recursive: true });
    scratch = await mkdtemp(path.join(tmpdir(), "qmr-e2e-cycle-"));
    home = path.join(scratch, "home");
    tools = path.join(scratch, "tools");
    const releases = path.join(scratch, "releases");
    for (const folder of [home, tools, releases, path.join(scratch, "tmp")]) await mkdir(folder);
    await mkdir(path.join(scratch, "runtime"), { mode: 0o700 });
    // Links leave through "xdg-open"; the cycle must not open any, and this one writes nowhere.
    await writeFile(path.join(tools, "xdg-open"), "#!/bin/sh\nexit 0\n", { mode: 0o755 });

    await copyFile(buildFile("quilmora-update-1.3.1"), path.join(releases, "Quilmora-Setup-1.3.1"));
    service = await startService({ args: ["--releases", releases] });
    // The download is held until the test lets it through, so that the page can change screens while it certainly
    // still runs.
    releaseSite = await startHoldingServer(
      service.base,
      (incoming) => incoming.url === "/ban-cai/Quilmora-Setup-1.3.1",
    );
    await run(buildFile("quilmora-sign-update"), [
      "sign",
      "--key",
      buildFile(path.join("update-keys", "secret.key")),
      "--version",
      "1.3.1",
      "--url",
      `${releaseSite.base}/ban-cai/Quilmora-Setup-1.3.1`,
      "--installer",
      path.join(releases, "Quilmora-Setup-1.3.1"),
      "--note-vi",
      "Xuất PDF nhanh hơn",
      "--note-en",
      "Faster PDF export",
      "--out",
      path.join(releases, "quilmora-latest.json"),
    ]);

    // The user downloaded the program with the browser: one file in the download folder, made executable.
    await mkdir(path.dirname(downloaded()));
    await copyFile(buildFile("quilmora-update-1.3.0"), downloaded());
    await chmod(downloaded(), 0o755);
    first = await listing(home);
    usualPort = await freePortBlock();
  }, 120_000);

  afterEach(async ({ task }) => {
    await keepShellLogs();
    const error = task.result?.errors?.[0];
    if (error) error.message += `\nWhat each program the cycle started wrote, and the shell logs: ${OUTPUT}`;
  });

  afterAll(async () => {
    for (const browser of connected) await browser.close().catch(() => undefined);
    // The installed copies are no children of the test's; they are ended by their pids.
    if (home) for (const pid of await processesOf(program())) process.kill(pid, "SIGTERM");
    for (const child of started) if (child.exitCode === null) child.kill("SIGTERM");
    await releaseSite?.close();
    await service?.stop();
    if (scratch) await rm(scratch, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  });

  it("installs from the download, updates to 1.3.1 and removes everything it wrote", async () => {
    const installer = await launch([downloaded()], "1-installer");
    const setup = await windowPage("1-installer", /\/setup\.html$/, installer);
    await setup.getByRole("heading", { name: "Cài đặt Quilmora" }).waitFor({ timeout: 30_000 });
    expect(await setup.getByRole("checkbox", { name: "Tạo biểu tượng ngoài màn hình" }).isChecked()).toBe(true);
    await mkdir(ARTEFACTS, { recursive: true });
    await setup.screenshot({ path: path.join(ARTEFACTS, "setup-install.png") });
    await setup.getByRole("button", { name: "Cài ngay" }).click();
    expect(await exitOf(installer)).toBe(0);
    expect(await sha256Of(program())).toBe(await sha256Of(buildFile("quilmora-update-1.3.0")));

    // The installer opened the installed copy, which signs in and learns of 1.3.1.
    const app = await windowPage("1-installer", /^http:\/\/127\.0\.0\.1:\d+\/(?!__k|setup)/);
    const origin = new URL(app.url()).origin;
    expect(origin).toBe(`http://127.0.0.1:${usualPort}`);
    const email = "lan@studio.test";
    await app.getByLabel("Email").fill(email);
    await app.getByRole("button", { name: "Gửi mã đăng nhập" }).click();
    await app.getByLabel("Mã đăng nhập").fill(await service.latestCode(email));
    await app.getByRole("button", { name: "Đăng nhập", exact: true }).click();
    await app.waitForURL(`${origin}/album`);
    await app.evaluate(() => localStorage.setItem("qmr.e2e.before-update", "kept"));
    await expect
      .poll(
        () => app.evaluate(async () => ((await (await fetch("/__desktop/update")).json()) as { state: string }).state),
        { timeout: 60_000 },
      )
      .toBe("available");
    await app.goto(`${origin}/album`);
    const card = app.getByRole("region", { name: "Bản Quilmora mới" });
    await card.waitFor();
    expect(await card.textContent()).toContain("1.3.1");
    expect(await card.textContent()).toContain("Xuất PDF nhanh hơn");
    await app.screenshot({ path: path.join(ARTEFACTS, "update-card.png") });

    // The editor keeps it to a pill in its corner of notes.
    await app.goto(`${origin}/album/moi`);
    const albumId = await fillNewAlbum(app, "Cưới Lan");
    await app.goto(`${origin}/album/${albumId}`);
    const pill = app
      .locator(".editor-notes .editor-update")
      .getByRole("button", { name: /^Có bản Quilmora mới 1\.3\.1/ });
    await pill.waitFor();
    expect(await card.count()).toBe(0);
    await app.screenshot({ path: path.join(ARTEFACTS, "update-pill-editor.png") });
    await app.goto(`${origin}/album`);
    await card.getByRole("button", { name: "Cập nhật ngay" }).click();

    // The user opens the album while the download is held: the editor's own card restarts once it is ready.
    await releaseSite.asked;
    await app.getByRole("link", { name: "Mở tiếp album Cưới Lan" }).click();
    await app.waitForURL(`${origin}/album/${albumId}`);
    await app
      .locator(".editor-notes .editor-update")
      .getByRole("region", { name: "Bản Quilmora mới" })
      .getByText("Đang tải bản 1.3.1", { exact: true })
      .waitFor();
    releaseSite.release();

    // The updated copy comes back on the same origin with what the page had stored.
    const updated = await until(
      async () => {
        const page = await windowPage("1-installer", /^http:\/\/127\.0\.0\.1:\d+\/(?!__k|setup)/);
        const version = await page.evaluate(
          () => (window as unknown as { __QUILMORA_DESKTOP__?: { version: string } }).__QUILMORA_DESKTOP__?.version,
        );
        return version === "1.3.1" ? page : undefined;
      },
      "the updated copy",
      90_000,
    );
    expect(new URL(updated.url()).origin).toBe(origin);
    expect(await updated.evaluate(() => localStorage.getItem("qmr.e2e.before-update"))).toBe("kept");
    const status = (await updated.evaluate(async () => (await fetch("/__desktop/update")).json())) as {
      current: string;
      manual: boolean;
    };
    expect(status).toMatchObject({ current: "1.3.1", manual: false });
    expect(await sha256Of(program())).toBe(await sha256Of(buildFile("quilmora-update-1.3.1")));
    // The updated program's start cleared the installer it no longer needs.
    expect(await readdir(path.join(dataDir(), "updates"))).toEqual([]);
    const records = JSON.parse(await readFile(path.join(roamingDir(), "registry.json"), "utf8")) as Record<
      string,
      Record<string, unknown>
    >;
    expect(records[UNINSTALL_KEY]).toMatchObject({ DisplayVersion: "1.3.1" });
    const [running] = await processesOf(program());
    expect(running).toBeGreaterThan(0);

    // The user picks "uninstall" in the menu entry's actions.
    const entry = await readFile(menuEntry(), "utf8");
    const uninstaller = await launch(execArguments(entryExec(entry, "Desktop Action uninstall")), "1-uninstaller");
    const removal = await windowPage("1-uninstaller", /\/setup\.html$/, uninstaller);
    await removal.getByRole("heading", { name: "Gỡ Quilmora khỏi máy" }).waitFor({ timeout: 30_000 });
    const removeData = removal.getByRole("checkbox", { name: /^Xoá cả album/ });
    expect(await removeData.isChecked()).toBe(false);
    await removeData.check();
    await keepShellLogs();
    await removal.screenshot({ path: path.join(ARTEFACTS, "setup-remove.png") });
    await removal.getByRole("button", { name: "Gỡ Quilmora" }).click();
    expect(await exitOf(uninstaller)).toBe(0);
    await expect.poll(() => processesOf(program()), { timeout: 30_000 }).toEqual([]);

    // Only Chromium's own crash-report folder is left, with the folders above it.
    const leftByBrowser = (file: string) =>
      file === CRASH_REPORTS || file.startsWith(`${CRASH_REPORTS}/`) || CRASH_REPORTS.startsWith(`${file}/`);
    await expect
      .poll(async () => (await listing(home)).filter((file) => !leftByBrowser(file) || first.includes(file)), {
        timeout: 30_000,
      })
      .toEqual(first);
  }, 300_000);

  it("keeps the albums, the settings and a library folder outside when the box stays off", async () => {
    const library = path.join(home, "Ảnh gốc của Lan");
    await mkdir(library);
    await writeFile(path.join(library, "IMG_0001.jpg"), "not really a photo");
    await mkdir(dataDir(), { recursive: true });
    await writeFile(path.join(dataDir(), "settings.json"), JSON.stringify({ "storage.libraryFolder": "thu-vien" }));
    await writeFile(path.join(dataDir(), "folders.json"), JSON.stringify({ "thu-vien": library }));

    const installer = await launch([downloaded()], "2-installer");
    const setup = await windowPage("2-installer", /\/setup\.html$/, installer);
    await setup.getByRole("button", { name: "Cài ngay" }).click();
    expect(await exitOf(installer)).toBe(0);

    const uninstaller = await launch(
      execArguments(entryExec(await readFile(menuEntry(), "utf8"), "Desktop Action uninstall")),
      "2-uninstaller",
    );
    const removal = await windowPage("2-uninstaller", /\/setup\.html$/, uninstaller);
    await removal.getByText("Thư mục này được giữ nguyên:").waitFor({ timeout: 30_000 });
    expect(await removal.locator(".setup-path code").textContent()).toBe(library);
    await removal.getByRole("button", { name: "Gỡ Quilmora" }).click();
    expect(await exitOf(uninstaller)).toBe(0);
    await expect.poll(() => exists(program()), { timeout: 30_000 }).toBe(false);
    await expect.poll(() => exists(menuEntry()), { timeout: 30_000 }).toBe(false);

    expect(await readFile(path.join(dataDir(), "settings.json"), "utf8")).toContain("thu-vien");
    expect(await exists(path.join(roamingDir(), "registry.json"))).toBe(true);
    expect(await readFile(path.join(library, "IMG_0001.jpg"), "utf8")).toBe("not really a photo");
  }, 180_000);
});
