// Our photos page against the plain browser page of lazy images, over the same previews, as described in `run`.
import { mkdir, mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import { createServer } from "node:http";
import type { AddressInfo } from "node:net";
import { tmpdir } from "node:os";
import path from "node:path";
import type { Browser, BrowserContext, Page } from "playwright-core";
import { TSX_NAME_HELPER } from "../../tests/e2e/support/browser";
import { openDesktopSession } from "../../tests/e2e/support/desktop-session";
import { writeJpeg } from "../../tests/e2e/support/generated-jpeg";
import { signIn } from "../../tests/e2e/support/sign-in";

const RUNS = Math.max(1, Number(process.env.BENCH_PAGES_RUNS ?? 5));
const COUNT = Number(process.env.BENCH_PAGES_PHOTOS ?? 1000);
const VIEWPORT = { width: 1280, height: 860 };

/** One small photo-like JPEG, different per index. */
function makeJpeg(file: string, index: number): Promise<void> {
  // The high bits of the index too: photos 256 apart must not come out identical (one id, one photo).
  return writeJpeg(
    file,
    240,
    160,
    (_, x, y) => [x + index * 37, y * 2 + index * 11, (x ^ y) + index + (index >> 8) * 97],
    85,
  );
}

async function inParallel<T>(items: readonly T[], lanes: number, work: (item: T) => Promise<void>): Promise<void> {
  let next = 0;
  await Promise.all(
    Array.from({ length: lanes }, async () => {
      while (next < items.length) await work(items[next++]!);
    }),
  );
}

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]!;

/** Renderer processes of the browser, by process id. */
async function rendererPids(browser: Browser): Promise<Set<number>> {
  const session = await browser.newBrowserCDPSession();
  const { processInfo } = (await session.send("SystemInfo.getProcessInfo")) as {
    processInfo: { type: string; id: number }[];
  };
  await session.detach();
  return new Set(processInfo.filter((info) => info.type === "renderer").map((info) => info.id));
}

/** Proportional set size of a process, in MB. */
async function pssMb(pid: number): Promise<number> {
  const text = await readFile(`/proc/${pid}/smaps_rollup`, "utf8");
  const kb = Number(/^Pss:\s+(\d+) kB/m.exec(text)?.[1] ?? 0);
  return kb / 1024;
}

/** In the page: milliseconds from navigation start until every visible thumbnail holds its picture. */
function untilVisibleDrawn(page: Page, selector: string, kind: "canvas" | "img"): Promise<number> {
  return page.evaluate(
    ({ selector, kind }) =>
      new Promise<number>((resolve) => {
        const ready = () => {
          const all = [...document.querySelectorAll(selector)];
          if (all.length === 0) return false;
          const visible = all.filter((node) => {
            const box = node.getBoundingClientRect();
            return box.bottom > 0 && box.top < innerHeight && box.width > 0;
          });
          return (
            visible.length > 0 &&
            visible.every((node) =>
              kind === "canvas"
                ? (node as HTMLCanvasElement).width > 0
                : (node as HTMLImageElement).complete && (node as HTMLImageElement).naturalWidth > 0,
            )
          );
        };
        const check = () => (ready() ? resolve(performance.now()) : requestAnimationFrame(check));
        check();
      }),
    { selector, kind },
  );
}

interface Figures {
  readonly ms: number;
  readonly mb: number;
}

async function measure(
  browser: Browser,
  context: BrowserContext,
  url: string,
  selector: string,
  kind: "canvas" | "img",
): Promise<Figures> {
  const before = await rendererPids(browser);
  const page = await context.newPage();
  await page.goto(url, { waitUntil: "commit" });
  const ms = await untilVisibleDrawn(page, selector, kind);
  await page.evaluate(() => window.scrollTo(0, document.documentElement.scrollHeight));
  await page.waitForTimeout(300);
  await untilVisibleDrawn(page, selector, kind);
  await page.waitForTimeout(1000);
  const cdp = await context.newCDPSession(page);
  await cdp.send("HeapProfiler.collectGarbage");
  await page.waitForTimeout(300);
  const fresh = [...(await rendererPids(browser))].filter((pid) => !before.has(pid));
  const mb = (await Promise.all(fresh.map(pssMb))).reduce((sum, value) => sum + value, 0);
  await page.close();
  return { ms, mb };
}

async function main(): Promise<void> {
  const buildDir = process.argv[2] ?? "build/bench";
  const work = await mkdtemp(path.join(tmpdir(), "qmr-bench-pages-"));
  const photos = path.join(work, "photos");
  const plain = path.join(work, "plain");
  await mkdir(photos, { recursive: true });
  await mkdir(plain, { recursive: true });
  const files = Array.from({ length: COUNT }, (_, i) => path.join(photos, `IMG_${String(i + 1).padStart(4, "0")}.jpg`));
  await inParallel(
    files.map((file, i) => [file, i] as const),
    4,
    ([file, i]) => makeJpeg(file, i),
  );

  const session = await openDesktopSession({
    viewport: VIEWPORT,
    program: process.env.QUILMORA_BINARY ?? path.resolve(buildDir, "quilmora"),
    // Every new page gets a renderer of its own, so its memory is told apart.
    chromiumArgs: ["--disable-features=SpareRendererForSitePerProcess"],
    tsxNames: true,
  });
  const { shell, browser, page } = session;
  const server = createServer(async (request, reply) => {
    const name = path.basename(decodeURIComponent(new URL(request.url ?? "/", "http://x").pathname)) || "index.html";
    try {
      const body = await readFile(path.join(plain, name));
      reply.writeHead(200, { "Content-Type": name.endsWith(".html") ? "text/html" : "image/jpeg" });
      reply.end(body);
    } catch {
      reply.writeHead(404).end();
    }
  });
  try {
    const ours = page.context();
    await signIn(page, session.service, `${shell.origin}/album/moi`, "bench@studio.test");
    await page.getByLabel("Tên album").fill("Một nghìn ảnh");
    await page.getByRole("button", { name: "Tiếp tục: chọn ảnh" }).click();
    await page.waitForURL(/\/anh$/);
    const photosUrl = page.url();
    const importStart = Date.now();
    const [chooser] = await Promise.all([
      page.waitForEvent("filechooser"),
      page.getByRole("button", { name: "Chọn ảnh trên máy" }).click(),
    ]);
    await chooser.setFiles(files);
    const progress = setInterval(() => {
      void page
        .locator(".photos-count")
        .textContent()
        .then((text) => console.log(`  ${((Date.now() - importStart) / 1000).toFixed(0)} s: ${text}`))
        .catch(() => undefined);
    }, 60_000);
    try {
      await page.getByRole("heading", { name: `${COUNT} ảnh trong album` }).waitFor({ timeout: 1_800_000 });
      await page.locator(".photos-progress").waitFor({ state: "detached", timeout: 600_000 });
    } finally {
      clearInterval(progress);
    }
    console.log(`import of ${COUNT} photos: ${((Date.now() - importStart) / 1000).toFixed(1)} s`);

    // The previews as the store holds them become the plain page's images.
    const previews = await page.evaluate(async () => {
      const db = await new Promise<IDBDatabase>((resolve, reject) => {
        const open = indexedDB.open("quilmora");
        open.onsuccess = () => resolve(open.result);
        open.onerror = () => reject(open.error);
      });
      const id = location.pathname.split("/")[2]!;
      const get = <T>(store: string, key: string) =>
        new Promise<T>((resolve, reject) => {
          const request = db.transaction(store).objectStore(store).get(key);
          request.onsuccess = () => resolve(request.result as T);
          request.onerror = () => reject(request.error);
        });
      const album = await get<{ photos: { id: string }[] }>("albums", id);
      const out: string[] = [];
      for (const photo of album.photos) {
        const blob = await get<Blob>("photoBlobs", `${photo.id}|512`);
        const bytes = new Uint8Array(await blob.arrayBuffer());
        let text = "";
        for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
        out.push(btoa(text));
      }
      db.close();
      return out;
    });
    await Promise.all(previews.map((data, i) => writeFile(path.join(plain, `${i}.jpg`), Buffer.from(data, "base64"))));
    const cells = previews
      .map((_, i) => `<img loading="lazy" src="${i}.jpg" alt="" width="160" height="160">`)
      .join("\n");
    await writeFile(
      path.join(plain, "index.html"),
      `<!doctype html><meta charset="utf-8"><style>body{margin:24px;display:grid;gap:10px;` +
        `grid-template-columns:repeat(auto-fill,160px)}img{object-fit:cover;border-radius:6px}</style>\n${cells}\n`,
    );
    await page.close();
    await new Promise<void>((resolve) => server.listen(0, "127.0.0.1", resolve));
    const plainUrl = `http://127.0.0.1:${(server.address() as AddressInfo).port}/index.html`;

    const oursRuns: Figures[] = [];
    const plainRuns: Figures[] = [];
    for (let round = 0; round < RUNS; round++) {
      oursRuns.push(await measure(browser, ours, photosUrl, ".photo-cell canvas", "canvas"));
      const context = await browser.newContext({ viewport: VIEWPORT });
      await context.addInitScript({ content: TSX_NAME_HELPER });
      plainRuns.push(await measure(browser, context, plainUrl, "img", "img"));
      await context.close();
    }
    const show = (label: string, runs: Figures[]) => {
      const ms = runs.map((r) => r.ms);
      const mb = runs.map((r) => r.mb);
      console.log(
        `${label}: visible thumbnails drawn ${median(ms).toFixed(0)} ms [${Math.min(...ms).toFixed(0)}-${Math.max(...ms).toFixed(0)}],` +
          ` renderer memory after scrolling to the end ${median(mb).toFixed(1)} MB [${Math.min(...mb).toFixed(1)}-${Math.max(...mb).toFixed(1)}]`,
      );
    };
    show("photos page", oursRuns);
    show("plain <img loading=lazy> page", plainRuns);
    const ratio = (a: number, b: number) => (a / b).toFixed(2);
    console.log(
      `ratios (ours / plain): time ${ratio(median(oursRuns.map((r) => r.ms)), median(plainRuns.map((r) => r.ms)))},` +
        ` memory ${ratio(median(oursRuns.map((r) => r.mb)), median(plainRuns.map((r) => r.mb)))}`,
    );
  } finally {
    server.close();
    await session.close();
    await rm(work, { recursive: true, force: true });
  }
}

await main();
