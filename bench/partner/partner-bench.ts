// The partner benchmark's driver: seeds the service's partner stand-in with generated photos (never timed), times
// the page's downloads of them against curl in turns, then imports them through the shell while sampling the
// browser's and the shell's memory.
import { execFileSync, spawnSync } from "node:child_process";
import { mkdirSync, rmSync, writeFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import type { VarsheenPhoto } from "@quilmora/domain";
import type { BrowserContext, Page } from "playwright-core";
import { launchChromiumProfile } from "../../tests/e2e/support/browser";
import { addOriginScript, pageScript } from "../../tests/e2e/support/page-script";
import { startService } from "../../tests/e2e/support/service";
import { startShell } from "../../tests/e2e/support/shell";
import { processTree, pssOf } from "../support/process-memory";
import { addMachineFigures, builtScriptAddress, machineFigures } from "../support/shell-page";
import { median } from "../support/timing";
import { requireTools } from "../support/tools";
import type * as BenchPage from "./bench-page";
import { openPipePage, type PipePage } from "./pipe-page";

const PHOTOS = Math.max(1, Number(process.env.BENCH_PARTNER_PHOTOS ?? 60));
const RUNS = Math.max(1, Number(process.env.BENCH_PARTNER_RUNS ?? 3));
/** Photos per seeding request: one request of 60 spends some 20 s parsing JSON. */
const SEED_CHUNK = 10;
const EMAIL = "bench@studio.test";
/** As the import's defaults: downloads in flight and files per batch. */
const IN_FLIGHT = 3;
const BATCH = 6;
const work = path.resolve(process.argv[2] ?? "build/bench/partner");
const here = fileURLToPath(new URL(".", import.meta.url));

type Bench = typeof BenchPage;
const inPage = <A, R>(page: Page, call: (bench: Bench, arg: A) => Promise<R>, arg: A): Promise<R> =>
  page.evaluate(`(${call.toString()})(window.B, ${JSON.stringify(arg)})`) as Promise<R>;

/**
 * A 6 MP photo of soft colour fields with grain, about 2 MB at quality 90; each copy differs by a comment segment,
 * since the album tells photos apart by their content.
 */
function makePhotos(): Buffer[] {
  const width = 3000;
  const height = 2000;
  const pixels = Buffer.alloc(width * height * 3);
  let state = 1;
  for (let y = 0; y < height; y++)
    for (let x = 0; x < width; x++)
      for (let channel = 0; channel < 3; channel++) {
        state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
        const grain = ((state >>> 24) % 37) - 18;
        const field = 60 * Math.sin(x / (97 + channel * 13)) * Math.cos(y / (71 + channel * 7));
        pixels[(y * width + x) * 3 + channel] = Math.max(0, Math.min(255, Math.round(128 + field + grain)));
      }
  const ppm = path.join(work, "base.ppm");
  writeFileSync(ppm, Buffer.concat([Buffer.from(`P6\n${width} ${height}\n255\n`), pixels]));
  const base = execFileSync("cjpeg", ["-quality", "90", ppm], { maxBuffer: 1 << 26 });
  rmSync(ppm);
  return Array.from({ length: PHOTOS }, (_, index) => {
    const text = Buffer.from(`bench photo ${index + 1}`);
    const comment = Buffer.alloc(4 + text.length);
    comment.writeUInt16BE(0xfffe, 0);
    comment.writeUInt16BE(2 + text.length, 2);
    text.copy(comment, 4);
    return Buffer.concat([base.subarray(0, 2), comment, base.subarray(2)]);
  });
}

requireTools(["curl", "cjpeg"]);
const photoWorker = builtScriptAddress("photo-worker");

rmSync(work, { recursive: true, force: true });
mkdirSync(work, { recursive: true });
const photos = makePhotos();
const totalBytes = photos.reduce((sum, bytes) => sum + bytes.length, 0);

const script = await pageScript(path.join(here, "bench-page.ts"), { globalName: "B", target: "es2022" });

const service = await startService();
let shell: Awaited<ReturnType<typeof startShell>> | undefined;
let browser: BrowserContext | undefined;
let importer: PipePage | undefined;
try {
  const cookie = await service.devLogin(EMAIL);
  const call = async (route: string, body?: unknown) => {
    const reply = await fetch(`${service.base}${route}`, {
      method: body === undefined ? "GET" : "POST",
      headers: { cookie, ...(body === undefined ? {} : { "content-type": "application/json" }) },
      ...(body === undefined ? {} : { body: JSON.stringify(body) }),
    });
    const answer = (await reply.json()) as { ok: boolean } & Record<string, unknown>;
    if (!answer.ok) throw new Error(`${route}: ${reply.status} ${JSON.stringify(answer)}`);
    return answer;
  };
  await call("/api/dev/varsheen/connect", {});
  // Seeded as several partner albums, read back through the service, and imported as one listing.
  const listing: VarsheenPhoto[] = [];
  for (let from = 0; from < PHOTOS; from += SEED_CHUNK) {
    const { id } = await call("/api/dev/varsheen/albums", {
      email: EMAIL,
      name: `Đo tải ${from / SEED_CHUNK + 1}`,
      source: "other",
      files: photos.slice(from, from + SEED_CHUNK).map((bytes, offset) => ({
        fileName: `IMG_${String(from + offset + 1).padStart(4, "0")}.jpg`,
        liked: true,
        takenAt: Date.UTC(2026, 10, 12, 9, 0, from + offset),
        dataBase64: bytes.toString("base64"),
        copy: "original",
      })),
    });
    const { photos: listed } = await call(`/api/varsheen/albums/${String(id)}/photos?pick=all`);
    listing.push(...(listed as VarsheenPhoto[]));
  }
  const addresses = listing.map((photo) => photo.originalUrl!);
  if (addresses.length !== PHOTOS || addresses.some((address) => !address)) throw new Error("photos without address");

  mkdirSync(path.join(work, "home"), { recursive: true });
  shell = await startShell({ home: path.join(work, "home"), env: { QUILMORA_API_BASE: service.base } });
  // A profile on the disk, as the shell's window has: off the record, Chromium keeps the page's stores in memory.
  browser = await launchChromiumProfile(path.join(work, "profile"));
  const page = await browser.newPage();
  const machine = machineFigures();
  await addMachineFigures(page, machine);
  await page.goto(shell.address);
  await addOriginScript(page, shell.origin, "/__bench/page.js", script);
  // A live route would hand every response body to this driver over the DevTools pipe.
  await page.unrouteAll();

  const curlArgs = ["--parallel", "--parallel-max", String(IN_FLIGHT), "-sS", "--fail"];
  for (const address of addresses) curlArgs.push("-o", "/dev/null", address);
  const ours: number[] = [];
  const peers: number[] = [];
  for (let round = 0; round < RUNS; round++) {
    const { seconds, bytes } = await inPage(page, (bench, list) => bench.download(list), listing);
    if (bytes !== totalBytes) throw new Error(`the page got ${bytes} bytes of ${totalBytes}`);
    ours.push(seconds);
    const start = process.hrtime.bigint();
    const curl = spawnSync("curl", curlArgs, { stdio: ["ignore", "ignore", "pipe"] });
    peers.push(Number(process.hrtime.bigint() - start) / 1e9);
    if (curl.status !== 0) throw new Error(`curl failed: ${curl.stderr.toString()}`);
  }

  await browser.close();
  browser = undefined;

  // The import, in a fresh page of a browser driven as the shell drives its window; what it and the shell hold once
  // the page has loaded is the baseline.
  importer = await openPipePage(
    path.join(work, "profile-import"),
    shell.address,
    `window.quilmoraMachine = ${JSON.stringify(machine)};`,
  );
  await importer.evaluate(script);
  await new Promise((settled) => setTimeout(settled, 1000));
  const shellPid = shell.pid;
  const browserPss = () => pssOf(processTree(importer!.pid));
  const browserBase = browserPss();
  const shellBase = pssOf(processTree(shellPid));
  let browserPeak = browserBase;
  let shellPeak = shellBase;
  const sampler = setInterval(() => {
    browserPeak = Math.max(browserPeak, browserPss());
    shellPeak = Math.max(shellPeak, pssOf(processTree(shellPid)));
  }, 50);
  let imported: BenchPage.Imported;
  try {
    imported = await importer.evaluate<BenchPage.Imported>(
      `B.importAll(${JSON.stringify(listing)}, ${JSON.stringify(photoWorker)})`,
    );
  } finally {
    clearInterval(sampler);
  }
  if (imported.photos !== PHOTOS) throw new Error(`the album took ${imported.photos} of ${PHOTOS} photos`);

  const mb = (bytes: number) => `${(bytes / 1e6).toFixed(1)} MB`;
  const each = totalBytes / PHOTOS;
  const ratio = median(ours) / median(peers);
  console.log(
    `download ${PHOTOS} x ${mb(each)}, ${IN_FLIGHT} at once   ours ${median(ours).toFixed(2)} s   ` +
      `curl --parallel-max ${IN_FLIGHT} ${median(peers).toFixed(2)} s   ratio ${ratio.toFixed(2)} (goal <= 1.5)` +
      `   [ours ${ours.map((s) => s.toFixed(2)).join(" ")}; curl ${peers.map((s) => s.toFixed(2)).join(" ")}]`,
  );
  console.log(
    `import of the same in ${imported.seconds.toFixed(1)} s (${imported.workers} photo workers)   peak PSS growth: ` +
      `browser ${mb(browserPeak - browserBase)}, shell ${mb(shellPeak - shellBase)}   ` +
      `(goal: ${IN_FLIGHT} downloads and a batch of ${BATCH} = ${mb(each * (IN_FLIGHT + BATCH))} of photos)`,
  );
} finally {
  await browser?.close();
  await importer?.close();
  const code = await shell?.stop();
  if (code !== undefined && code !== 0) console.error(shell?.output());
  await service.stop();
  if (!process.env.BENCH_KEEP) rmSync(work, { recursive: true, force: true });
}
