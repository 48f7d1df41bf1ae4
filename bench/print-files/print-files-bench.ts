// The print-file benchmark's driver: starts the stand-in service, then puts one large file to its object store from
// a page in Chromium (the page's own uploader, from another loopback origin as in the shell) and with curl, each to
// a fresh ticket, while sampling the service's memory.
import { spawnSync } from "node:child_process";
import { closeSync, mkdirSync, openSync, readdirSync, readFileSync, rmSync, writeSync } from "node:fs";
import { createServer } from "node:http";
import type { AddressInfo } from "node:net";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { launchChromium } from "../../tests/e2e/support/browser";
import { pageScript } from "../../tests/e2e/support/page-script";
import { startService } from "../../tests/e2e/support/service";
import type * as BenchPage from "./bench-page";

const MIB = 1024 * 1024;
const SIZE = Math.max(1, Number(process.env.BENCH_PRINT_FILES_MB ?? 1024)) * MIB;
const RUNS = Math.max(1, Number(process.env.BENCH_PRINT_FILES_RUNS ?? 3));
const work = path.resolve(process.argv[2] ?? "build/bench/print-files");
const here = fileURLToPath(new URL(".", import.meta.url));

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]!;
const mbps = (seconds: number) => SIZE / 1e6 / seconds;

function pssOf(pid: number): number {
  try {
    const match = /^Pss:\s+(\d+) kB/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, "utf8"));
    return match ? Number(match[1]) * 1024 : 0;
  } catch {
    return 0;
  }
}

/** A file of SIZE bytes that no layer could compress away: one random-looking mebibyte, varied per copy. */
function makeFile(file: string): void {
  const block = Buffer.alloc(MIB);
  let state = 7;
  for (let at = 0; at < MIB; at += 4) {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    block.writeUInt32LE(state, at);
  }
  const fd = openSync(file, "w");
  try {
    for (let copy = 0; copy < SIZE / MIB; copy++) {
      block.writeUInt32LE(copy, 0);
      writeSync(fd, block);
    }
  } finally {
    closeSync(fd);
  }
}

if (spawnSync("curl", ["--version"], { stdio: "ignore" }).status !== 0) {
  throw new Error("curl is not installed; run ./scripts/install-deps");
}

rmSync(work, { recursive: true, force: true });
const data = path.join(work, "service");
mkdirSync(data, { recursive: true });
const source = path.join(work, "album.pdf");
makeFile(source);

const script = await pageScript(path.join(here, "bench-page.ts"), { globalName: "B", target: "es2022" });

// The service in development mode (for the sign-in without a code), over a data folder the rounds clear.
const service = await startService({ data });
const { base, store } = service;

// The page's origin: another loopback port, so the PUT is cross-origin with its preflight, as from the shell.
const pageServer = createServer((request, response) => {
  if (request.url === "/bench.js") {
    response.writeHead(200, { "content-type": "text/javascript" });
    response.end(script);
  } else {
    response.writeHead(200, { "content-type": "text/html; charset=utf-8" });
    response.end('<!doctype html><meta charset="utf-8"><input type="file"><script src="/bench.js"></script>');
  }
});
await new Promise<void>((resolve) => pageServer.listen(0, "127.0.0.1", resolve));
const pageOrigin = `http://127.0.0.1:${(pageServer.address() as AddressInfo).port}`;

let browser: Awaited<ReturnType<typeof launchChromium>> | undefined;
try {
  const cookie = await service.devLogin("bench@studio.test");
  const ticket = async () => {
    const reply = await fetch(`${base}/api/print-files`, {
      method: "POST",
      headers: { cookie, "content-type": "application/json" },
      body: JSON.stringify({ name: "album.pdf", size: SIZE }),
    });
    const body = (await reply.json()) as { ok: boolean; uploadUrl?: string };
    if (!body.ok || body.uploadUrl === undefined || !body.uploadUrl.startsWith(store)) {
      throw new Error(`no ticket: ${JSON.stringify(body)}`);
    }
    return body.uploadUrl;
  };
  // Each stored copy is removed once put: the rounds would otherwise fill the disk.
  const dropStored = () => {
    const folder = path.join(data, "print-files");
    for (const name of readdirSync(folder)) if (!name.endsWith(".claim")) rmSync(path.join(folder, name));
  };

  browser = await launchChromium();
  const page = await browser.newPage();
  await page.goto(pageOrigin);
  await page.waitForFunction(() => "B" in window);
  await page.setInputFiles("input[type=file]", source);

  const baseline = pssOf(service.pid);
  let peak = baseline;
  const sampler = setInterval(() => (peak = Math.max(peak, pssOf(service.pid))), 50);
  const ours: number[] = [];
  const peers: number[] = [];
  try {
    for (let round = 0; round < RUNS; round++) {
      const url = await ticket();
      const put = (await page.evaluate(`B.upload(${JSON.stringify(url)})`)) as BenchPage.Put;
      if (put.bytes !== SIZE || put.progressed !== 1) throw new Error(`the page put ${JSON.stringify(put)}`);
      ours.push(put.seconds);
      dropStored();

      const peerUrl = await ticket();
      const start = process.hrtime.bigint();
      const curl = spawnSync("curl", ["-sS", "--fail", "-o", "/dev/null", "-T", source, peerUrl], {
        stdio: ["ignore", "ignore", "pipe"],
      });
      peers.push(Number(process.hrtime.bigint() - start) / 1e9);
      if (curl.status !== 0) throw new Error(`curl failed: ${curl.stderr.toString()}`);
      dropStored();
    }
  } finally {
    clearInterval(sampler);
  }

  const ratio = mbps(median(ours)) / mbps(median(peers));
  console.log(
    `put ${SIZE / MIB} MiB   ours (XhrUploader in Chromium) ${mbps(median(ours)).toFixed(0)} MB/s   ` +
      `curl -T ${mbps(median(peers)).toFixed(0)} MB/s   ratio ${ratio.toFixed(2)} (goal >= 0.5)   ` +
      `[ours ${ours.map((s) => s.toFixed(2)).join(" ")} s; curl ${peers.map((s) => s.toFixed(2)).join(" ")} s]`,
  );
  console.log(
    `service PSS growth over ${RUNS * 2} uploads: ${((peak - baseline) / 1e6).toFixed(1)} MB (goal < 64 MB; ` +
      `baseline ${(baseline / 1e6).toFixed(1)} MB)`,
  );
} finally {
  await browser?.close();
  pageServer.close();
  await service.stop();
  if (!process.env.BENCH_KEEP) rmSync(work, { recursive: true, force: true });
}
