// The backup benchmark's driver: BENCH_BACKUP_PHOTOS stored photos backed up through the shell into the backup
// folder and restored into an empty profile, against zip and unzip on the same disk, with the memory the shell and
// the browser took on top of what they held before.
import { execFileSync } from "node:child_process";
import { mkdirSync, rmSync, statSync, writeFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import type { BrowserContext, Page } from "playwright-core";
import { launchChromiumProfile } from "../../tests/e2e/support/browser";
import { addOriginScript, pageScript } from "../../tests/e2e/support/page-script";
import { NO_SERVICE, startShell } from "../../tests/e2e/support/shell";
import { descendants, processTree, pssOf } from "../support/process-memory";
import { pickFiles } from "../support/shell-page";
import { median } from "../support/timing";
import { requireTools } from "../support/tools";
import type * as BenchPage from "./bench-page";

const PHOTOS = Math.max(1, Number(process.env.BENCH_BACKUP_PHOTOS ?? 300));
const RUNS = Math.max(1, Number(process.env.BENCH_BACKUP_RUNS ?? 3));
/** Photos stored as before checksums were kept beside their previews: the backup reads them for theirs. */
const OLD_RECORDS = process.env.BENCH_BACKUP_OLD_RECORDS === "1";
const FOLDER_ID = "0123456789abcdef01234567";
const DIR = "Album-do-sao-luu_bencha";
const work = path.resolve(process.argv[2] ?? "build/bench/backup");
const here = fileURLToPath(new URL(".", import.meta.url));

type Bench = typeof BenchPage;
const inPage = <R>(page: Page, call: (bench: Bench) => Promise<R>): Promise<R> =>
  page.evaluate(`(${call.toString()})(window.B)`) as Promise<R>;

function seconds(command: string, args: string[], cwd?: string): number {
  const start = process.hrtime.bigint();
  execFileSync(command, args, { cwd, stdio: ["ignore", "ignore", "pipe"] });
  return Number(process.hrtime.bigint() - start) / 1e9;
}

/** The proportional set size of the shell and of every browser process this driver started, in bytes. */
const pss = (shellPid: number): number => pssOf([...processTree(shellPid), ...descendants(process.pid)]);

requireTools(["zip", "unzip", "sync"]);

rmSync(work, { recursive: true, force: true });
const home = path.join(work, "home");
const dataDir = path.join(home, "local", "com.quilmora.desktop");
const backups = path.join(work, "backups");
mkdirSync(dataDir, { recursive: true });
mkdirSync(backups, { recursive: true });
// The backup folder as a pick would have left it registered.
writeFileSync(path.join(dataDir, "folders.json"), JSON.stringify({ [FOLDER_ID]: backups }));

const script = await pageScript(path.join(here, "bench-page.ts"), { globalName: "B", target: "es2022" });

const shell = await startShell({ home, env: { QUILMORA_API_BASE: NO_SERVICE } });
// Profiles on the disk, as a user's: an off-the-record context would keep every stored photo in memory.
let profiles = 0;
const profile = () => launchChromiumProfile(path.join(work, `profile-${profiles++}`));
const browser = await profile();
let baseline = 0;
let peak = 0;
let growth = 0;
// Reading the processes' memory costs the kernel a walk of their page tables: every 50 ms it takes a large share of
// the one core the benchmark runs on, and the peers' runs block this loop, so only ours would pay for it. Memory is
// therefore taken in a round of its own, the timed rounds unsampled.
let sampling = false;
const sampler = setInterval(() => {
  if (sampling) peak = Math.max(peak, pss(shell.pid));
}, 50);
/** Starts a step whose memory is measured: what the processes hold now is its baseline. */
const mark = () => {
  baseline = pss(shell.pid);
  peak = baseline;
  sampling = true;
};
/** Ends it: its growth counts towards the figure. */
const settle = () => {
  sampling = false;
  peak = Math.max(peak, pss(shell.pid));
  growth = Math.max(growth, peak - baseline);
};
try {
  const open = async (context: BrowserContext) => {
    const page = await context.newPage();
    await page.goto(shell.address);
    await addOriginScript(page, shell.origin, "/__bench/page.js", script);
    // A live route makes the browser hand every request, bodies included, to this driver over the DevTools pipe:
    // the backup's chunks would be timed through that detour rather than through the shell.
    await page.unrouteAll();
    return page;
  };

  const page = await open(browser);
  await page.evaluate(`window.album = undefined`);
  await page.evaluate(`B.seed(${PHOTOS}, ${OLD_RECORDS}).then((album) => { window.album = album; })`);

  const backUp = async () => {
    const timed = (await page.evaluate(`B.backup(window.album, "${FOLDER_ID}", "${DIR}")`)) as BenchPage.Timed;
    return { seconds: timed.seconds, file: path.join(backups, DIR, timed.name) };
  };
  const ours: number[] = [];
  const peers: number[] = [];
  let file = "";
  for (let round = 0; round < RUNS; round++) {
    const { seconds: taken, file: written } = await backUp();
    file = written;
    ours.push(statSync(file).size / 1e6 / taken);
    // The peer: the same entries, stored, on the same disk, and made durable as the shell's rename is.
    const extract = path.join(work, "entries");
    rmSync(extract, { recursive: true, force: true });
    execFileSync("unzip", ["-q", file, "-d", extract]);
    const entries = execFileSync("unzip", ["-Z1", file], { encoding: "utf8" }).trim().split("\n");
    const zipped = path.join(work, "peer.zip");
    rmSync(zipped, { force: true });
    execFileSync("sync");
    const zipSeconds = seconds("zip", ["-0", "-X", "-q", zipped, ...entries], extract) + seconds("sync", []);
    peers.push(statSync(zipped).size / 1e6 / zipSeconds);
  }
  const backupOurs = median(ours);
  const backupPeer = median(peers);
  mark();
  await backUp();
  settle();

  /** The backup restored into a new empty profile; `measured` takes its memory. */
  const restore = async (measured: boolean) => {
    const empty = await open(await profile());
    await pickFiles(empty, [file]);
    if (measured) mark();
    const { seconds: taken } = await inPage(empty, (bench) => bench.restore());
    if (measured) settle();
    await empty.context().close();
    return taken;
  };
  const restoreOurs: number[] = [];
  const restorePeer: number[] = [];
  for (let round = 0; round < RUNS; round++) {
    restoreOurs.push(statSync(file).size / 1e6 / (await restore(false)));
    restorePeer.push(statSync(file).size / 1e6 / seconds("unzip", ["-tq", file]));
  }
  await restore(true);

  const mb = (value: number) => `${value.toFixed(1).padStart(6)} MB/s`;
  const size = (statSync(file).size / 1e6).toFixed(1);
  console.log(
    `backup of ${PHOTOS} photos (${size} MB) to the rename   ours ${mb(backupOurs)}   zip -0 + sync ${mb(backupPeer)}   ` +
      `ratio ${(backupOurs / backupPeer).toFixed(2)} (goal >= 0.7)`,
  );
  console.log(
    `restore into an empty profile             ours ${mb(median(restoreOurs))}   unzip -tq ${mb(median(restorePeer))}   ` +
      `ratio ${(median(restoreOurs) / median(restorePeer)).toFixed(2)} (goal >= 0.3)`,
  );
  console.log(`peak PSS growth of shell and browser      ${(growth / 1e6).toFixed(1)} MB (goal < 128 MB)`);
} finally {
  clearInterval(sampler);
  await browser.close();
  const code = await shell.stop();
  if (code !== 0) console.error(shell.output());
  if (!process.env.BENCH_KEEP) rmSync(work, { recursive: true, force: true });
}
