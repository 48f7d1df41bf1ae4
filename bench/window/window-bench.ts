// Prints the cold start of the shell's window to the page's first paint, the same for Chromium alone opening the
// page from a static server, and their ratio (ours / Chromium alone; above 1 means the shell's start costs more).
// Each figure is the median of alternating runs (ours, Chromium alone, ours, ...), printed with the fastest and
// the slowest, every run with fresh folders and a fresh browser profile. The time runs from the moment the process
// is started to the first-paint entry of the page's document; both browsers get the same debugging port, through
// which the entry is read. A run's folders are deleted only once every process it started has ended: Chromium's
// helper processes outlive its main process for a moment and still write into the profile.
import { spawn, type ChildProcess } from "node:child_process";
import { chmodSync, existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createServer as createHttpServer, type Server } from "node:http";
import { createServer as createNetServer } from "node:net";
import { tmpdir } from "node:os";
import { extname, join, normalize } from "node:path";
import { chromium } from "playwright-core";

const RUNS = 5;
const shellBinary = process.argv[2] ?? "build/bench/quilmora";
const browserBinary = process.env.QUILMORA_CHROMIUM ?? "/usr/lib/chromium/chromium";
const dist = "apps/web/dist";

const contentTypes: Record<string, string> = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript",
  ".css": "text/css",
  ".svg": "image/svg+xml",
  ".json": "application/json",
  ".woff2": "font/woff2",
  ".png": "image/png",
  ".wasm": "application/wasm",
};

/** The page's files as a plain static server gives them, with the single-page fall-back to index.html. */
function staticServer(): Promise<{ server: Server; port: number }> {
  const server = createHttpServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url ?? "/", "http://x").pathname));
    let file = join(dist, path);
    if (path.includes("..") || !existsSync(file) || path.endsWith("/")) file = join(dist, "index.html");
    response.writeHead(200, { "Content-Type": contentTypes[extname(file)] ?? "application/octet-stream" });
    response.end(readFileSync(file));
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve({ server, port: portOf(server) })));
}

function portOf(server: { address(): unknown }): number {
  const address = server.address();
  return typeof address === "object" && address !== null ? (address as { port: number }).port : 0;
}

async function freePort(): Promise<number> {
  const server = createNetServer();
  await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
  const port = portOf(server);
  await new Promise((resolve) => server.close(resolve));
  return port;
}

/** Waits for the page on the given origin pattern to report its first paint; the paint's wall-clock time. */
async function firstPaintAt(debugPort: number, pagePattern: RegExp): Promise<number> {
  const deadline = Date.now() + 60_000;
  while (Date.now() < deadline) {
    try {
      const browser = await chromium.connectOverCDP(`http://127.0.0.1:${debugPort}`, { timeout: 2_000 });
      try {
        while (Date.now() < deadline) {
          const page = browser
            .contexts()
            .flatMap((context) => context.pages())
            .find((candidate) => pagePattern.test(candidate.url()));
          const paint = await page
            ?.evaluate(() => {
              const entry = performance.getEntriesByName("first-paint")[0];
              return entry ? performance.timeOrigin + entry.startTime : undefined;
            })
            .catch(() => undefined);
          if (paint !== undefined) return paint;
          await new Promise((resolve) => setTimeout(resolve, 50));
        }
      } finally {
        await browser.close().catch(() => undefined);
      }
    } catch {
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }
  throw new Error("no first paint within 60 s");
}

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

/** The live processes of a run: its session (each run starts its process as a session leader, and Chromium's
 * zygote, renderers, GPU and utility processes stay in it) and whatever names the run's folder on its command line
 * (Chromium's crash handler leaves the session but keeps its database in the folder). Zombies are left out: they
 * write nothing, and a container's first process may never reap them. */
function runProcesses(session: number, folder: string): number[] {
  const members: number[] = [];
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    let stat: string;
    let commandLine: string;
    try {
      stat = readFileSync(`/proc/${entry}/stat`, "latin1");
      commandLine = readFileSync(`/proc/${entry}/cmdline`, "latin1");
    } catch {
      continue; // ended while we looked
    }
    // The fields after the command name: state, parent, group, session, ...
    const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
    if (fields[0] === "Z") continue;
    if (Number(fields[3]) === session || commandLine.includes(folder)) members.push(Number(entry));
  }
  return members;
}

async function runEnded(session: number, folder: string, limitMs: number): Promise<boolean> {
  const deadline = Date.now() + limitMs;
  while (runProcesses(session, folder).length > 0) {
    if (Date.now() > deadline) return false;
    await sleep(50);
  }
  return true;
}

/** Ends the run's process the way a user's close would (SIGTERM), then waits for every process of the run; what
 * is still there after a while is killed, so the run's folder can be deleted. */
async function ended(child: ChildProcess, folder: string): Promise<void> {
  const session = child.pid!;
  if (child.exitCode === null && child.signalCode === null) {
    const exit = new Promise((resolve) => child.once("exit", resolve));
    child.kill("SIGTERM");
    const timer = setTimeout(() => child.kill("SIGKILL"), 10_000);
    await exit;
    clearTimeout(timer);
  }
  if (await runEnded(session, folder, 10_000)) return;
  for (const pid of runProcesses(session, folder)) {
    try {
      process.kill(pid, "SIGKILL");
    } catch {
      // ended meanwhile
    }
  }
  if (!(await runEnded(session, folder, 10_000))) throw new Error(`processes of run ${session} did not end`);
}

const commonSwitches = ["--no-first-run", "--no-default-browser-check", "--password-store=basic"];
const rootSwitches = process.getuid?.() === 0 ? ["--no-sandbox"] : [];

async function shellRun(): Promise<number> {
  const home = mkdtempSync(join(tmpdir(), "qmr-bench-shell-"));
  try {
    const debugPort = await freePort();
    const wrapper = join(home, "chromium");
    writeFileSync(wrapper, `#!/bin/sh\nexec '${browserBinary}' --remote-debugging-port=${debugPort} "$@"\n`);
    chmodSync(wrapper, 0o755);
    const started = Date.now();
    const child = spawn(shellBinary, ["--portable"], {
      env: {
        PATH: process.env.PATH,
        HOME: home,
        LOCALAPPDATA: join(home, "local"),
        APPDATA: join(home, "roaming"),
        TMPDIR: home,
        DISPLAY: process.env.DISPLAY,
        ...(process.env.XAUTHORITY ? { XAUTHORITY: process.env.XAUTHORITY } : {}),
        QUILMORA_CHROMIUM: wrapper,
      },
      stdio: "ignore",
      detached: true,
    });
    try {
      return (await firstPaintAt(debugPort, /^http:\/\/127\.0\.0\.1:\d+\//)) - started;
    } finally {
      await ended(child, home);
    }
  } finally {
    rmSync(home, { recursive: true, force: true });
  }
}

async function browserRun(sitePort: number): Promise<number> {
  const profile = mkdtempSync(join(tmpdir(), "qmr-bench-chromium-"));
  try {
    const debugPort = await freePort();
    const started = Date.now();
    const child = spawn(
      browserBinary,
      [
        `--remote-debugging-port=${debugPort}`,
        `--user-data-dir=${profile}`,
        `--app=http://127.0.0.1:${sitePort}/album`,
        "--window-size=1440,900",
        ...commonSwitches,
        ...rootSwitches,
      ],
      { stdio: "ignore", detached: true },
    );
    try {
      return (await firstPaintAt(debugPort, new RegExp(`^http://127\\.0\\.0\\.1:${sitePort}/`))) - started;
    } finally {
      await ended(child, profile);
    }
  } finally {
    rmSync(profile, { recursive: true, force: true });
  }
}

/** Median, fastest and slowest of an odd number of runs. */
function spread(values: readonly number[]): { median: number; min: number; max: number } {
  const sorted = [...values].sort((a, b) => a - b);
  return { median: sorted[Math.floor(sorted.length / 2)]!, min: sorted[0]!, max: sorted.at(-1)! };
}

const shown = ({ median, min, max }: ReturnType<typeof spread>) =>
  `${median.toFixed(0)} ms (min ${min.toFixed(0)}, max ${max.toFixed(0)})`;

const { server, port } = await staticServer();
const ours: number[] = [];
const peer: number[] = [];
// Alternating runs share the machine's state (page cache, load) evenly between the two.
for (let run = 0; run < RUNS; run++) {
  ours.push(await shellRun());
  peer.push(await browserRun(port));
}
server.close();
const oursSpread = spread(ours);
const peerSpread = spread(peer);
console.log(
  `cold start to first paint: quilmora ${shown(oursSpread)}, chromium alone ${shown(peerSpread)}, ` +
    `ratio ${(oursSpread.median / peerSpread.median).toFixed(2)} (medians of ${RUNS} alternating runs each)`,
);
