import { spawn, execFile, type ChildProcess } from "node:child_process";
import { chmod, mkdir, mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import path from "node:path";
import { promisify } from "node:util";
import { chromium, type Browser, type Page } from "playwright-core";
import { usualPortFor } from "./ports";

const run = promisify(execFile);
const x11Script = path.join(import.meta.dirname, "x11.py");

/** The window class the shell gives its browser window. */
export const windowClass = "com.quilmora.desktop";

export interface WindowShell {
  readonly pid: number;
  readonly home: string;
  /** The shell's page, seen through a debugging port that only the test's browser wrapper opens. */
  readonly page: Page;
  readonly browser: Browser;
  /** The debugging port the browser wrapper opens; a browser the shell starts later in the same home uses it too. */
  readonly devtoolsPort: number;
  /** The usual port the shell was given (QUILMORA_USUAL_PORT): the test's own, or one of the home's own. */
  readonly usualPort: number;
  /** Argument lists the fake "xdg-open" received, one array per start. */
  opened(): Promise<string[][]>;
  exited(): Promise<number | null>;
  /** Ends the shell with SIGTERM; its folders are removed unless kept (a later stop removes them). */
  stop(options?: { keepFolders?: boolean }): Promise<number | null>;
  output(): string;
}

async function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const address = server.address();
      server.close(() => resolve(typeof address === "object" && address ? address.port : 0));
    });
  });
}

async function until<T>(probe: () => Promise<T | undefined>, what: string, limitMs = 30_000): Promise<T> {
  const deadline = Date.now() + limitMs;
  for (;;) {
    const value = await probe().catch(() => undefined);
    if (value !== undefined) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

/** Where the test tools live: a fake "xdg-open" first on PATH, and a browser wrapper adding a debugging port. */
async function prepareTools(home: string, devtoolsPort: number): Promise<{ bin: string; wrapper: string }> {
  const bin = path.join(home, "bin");
  await mkdir(bin, { recursive: true });
  const fakeOpen = path.join(bin, "xdg-open");
  await writeFile(
    fakeOpen,
    `#!/bin/sh\n{ printf '%s\\n' "$#"; for a in "$@"; do printf '%s\\n' "$a"; done; } >> '${path.join(home, "opened.txt")}'\n`,
  );
  await chmod(fakeOpen, 0o755);
  const wrapper = path.join(home, "chromium-with-port");
  const real = process.env.QUILMORA_CHROMIUM ?? "/usr/lib/chromium/chromium";
  await writeFile(wrapper, `#!/bin/sh\nexec '${real}' --remote-debugging-port=${devtoolsPort} "$@"\n`);
  await chmod(wrapper, 0o755);
  return { bin, wrapper };
}

function shellBinary(): string {
  const binary = process.env.QUILMORA_BINARY;
  if (!binary) throw new Error("QUILMORA_BINARY must name the built shell (make test-e2e sets it)");
  return binary;
}

/** The shell's environment for a window start in `home`. */
function environment(home: string, bin: string, wrapper: string): NodeJS.ProcessEnv {
  return {
    PATH: `${bin}:${process.env.PATH ?? "/usr/bin:/bin"}`,
    HOME: home,
    LOCALAPPDATA: path.join(home, "local"),
    APPDATA: path.join(home, "roaming"),
    TMPDIR: home,
    DISPLAY: process.env.DISPLAY,
    // xvfb-run grants access to its display through a cookie file.
    ...(process.env.XAUTHORITY ? { XAUTHORITY: process.env.XAUTHORITY } : {}),
    QUILMORA_CHROMIUM: wrapper,
    // As in a desktop session: under the C locale Chromium cannot name files whose paths are not ASCII.
    LANG: "C.UTF-8",
  };
}

/**
 * Starts the shell (by default the test build, `program` for another) with a window on the test's X display and
 * connects to its page. Unless the test names a usual port, the shell is given its home's own, so neither a program
 * holding 47861 nor another run's shell moves it, and a restart in the same home comes back on the same origin.
 */
export async function startWindowShell(
  options: { home?: string; args?: string[]; program?: string; env?: Record<string, string> } = {},
): Promise<WindowShell> {
  if (!process.env.DISPLAY) throw new Error("window tests need an X display (make test-e2e runs them under xvfb-run)");
  const home = options.home ?? (await mkdtemp(path.join(tmpdir(), "qmr-window-")));
  const devtoolsPort = await freePort();
  const usualPort = Number(options.env?.QUILMORA_USUAL_PORT ?? (await usualPortFor(home)));
  const { bin, wrapper } = await prepareTools(home, devtoolsPort);
  const child: ChildProcess = spawn(options.program ?? shellBinary(), options.args ?? ["--portable"], {
    env: { ...environment(home, bin, wrapper), QUILMORA_USUAL_PORT: String(usualPort), ...options.env },
    stdio: ["ignore", "pipe", "pipe"],
  });
  let output = "";
  child.stdout?.on("data", (chunk: Buffer) => (output += chunk.toString()));
  child.stderr?.on("data", (chunk: Buffer) => (output += chunk.toString()));
  const exit = new Promise<number | null>((resolve) => child.once("exit", (code) => resolve(code)));

  // The shell's browser runs on this machine: picked files go to it as paths, not copied through the protocol.
  const browser = await until(
    async () => chromium.connectOverCDP(`http://127.0.0.1:${devtoolsPort}`, { timeout: 2_000, isLocal: true }),
    "the shell's browser",
  );
  const page = await until(async () => {
    const shown = browser
      .contexts()
      .flatMap((context) => context.pages())
      .find((candidate) => /^http:\/\/127\.0\.0\.1:\d+\//.test(candidate.url()));
    return shown;
  }, "the shell's page");

  return {
    pid: child.pid ?? 0,
    home,
    page,
    browser,
    devtoolsPort,
    usualPort,
    async opened() {
      const text = await readFile(path.join(home, "opened.txt"), "utf8").catch(() => "");
      const lines = text.split("\n");
      const calls: string[][] = [];
      for (let index = 0; index < lines.length - 1;) {
        const count = Number(lines[index]);
        calls.push(lines.slice(index + 1, index + 1 + count));
        index += 1 + count;
      }
      return calls;
    },
    exited: () => exit,
    async stop(stopOptions = {}) {
      await browser.close().catch(() => undefined);
      if (child.exitCode === null) child.kill("SIGTERM");
      const code = await exit;
      if (!options.home && !stopOptions.keepFolders)
        await rm(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
      return code;
    },
    output: () => output,
  };
}

/** A second start of the shell with the same folders; resolves with its exit code. */
export async function startAgain(shell: WindowShell): Promise<number | null> {
  const devtoolsPort = await freePort();
  const { bin, wrapper } = await prepareTools(path.join(shell.home, "again"), devtoolsPort);
  const env = { ...environment(shell.home, bin, wrapper), QUILMORA_USUAL_PORT: String(shell.usualPort) };
  const child = spawn(shellBinary(), ["--portable"], { env, stdio: "ignore" });
  return new Promise((resolve) => child.once("exit", (code) => resolve(code)));
}

/** Runs one step of the X11 helper and returns what it printed. */
export async function x11(...args: string[]): Promise<string> {
  const { stdout } = await run("/usr/bin/python3", [x11Script, ...args]);
  return stdout.trim();
}

/** What the shell's window tells the window manager, as x11.py's "look" reads it. */
export interface WindowLook {
  /** Shown windows of the shell's class. */
  count: number;
  /** The first one's size on the screen, its frame and page together. */
  size?: number[];
  title?: string | null;
  wmName?: string | null;
  minSize?: number[] | null;
  maxSize?: number[] | null;
  /** _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status. */
  motif?: number[] | null;
  iconSizes?: number[][];
  /** The icon of the size asked for, as ARGB numbers, rows from top to bottom. */
  icon?: number[];
}

export async function windowLook(iconSize?: number): Promise<WindowLook> {
  return JSON.parse(await x11("look", windowClass, ...(iconSize ? [String(iconSize)] : []))) as WindowLook;
}

/** Resizes the shell's window as a window manager would; resolves with how many windows were resized. */
export async function resizeWindow(width: number, height: number): Promise<number> {
  return Number(await x11("resize", windowClass, String(width), String(height)));
}

/** The page's viewport: the window's inner size. */
export async function innerSize(page: Page): Promise<number[]> {
  return page.evaluate(() => [innerWidth, innerHeight]);
}

/** Keeps the keyboard focus in a window of the test's own until the returned function is called. */
export async function holdFocusElsewhere(): Promise<() => void> {
  const child = spawn("/usr/bin/python3", [x11Script, "hold-focus"], { stdio: ["pipe", "pipe", "inherit"] });
  await new Promise<void>((resolve, reject) => {
    child.stdout?.once("data", () => resolve());
    child.once("exit", (code) => reject(new Error(`the focus holder ended with ${code}`)));
  });
  return () => child.stdin?.end();
}

export { until };
