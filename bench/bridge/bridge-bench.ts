// Prints our figures, the peers' and their ratios for the page's bridge to the shell's originals, measured in the
// shell's own window (see run). Each figure is the median of RUNS rounds in which the sides take turns, with the
// fastest and slowest run in brackets; one warm-up round first puts every file in the page cache for both sides.
// The page is driven over a bare DevTools connection that enables no domain: a debugger listening to the network
// (as Playwright's does) is told of every chunk of every reply, which slows the page's reads down.
import { execFileSync } from "node:child_process";
import { createHash, randomBytes } from "node:crypto";
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { pageScript } from "../../tests/e2e/support/page-script";
import { startWindowShell } from "../../tests/e2e/support/window-shell";

const RUNS = Math.max(5, Number(process.env.BENCH_BRIDGE_RUNS ?? 5));
const ORIGINALS = Number(process.env.BENCH_BRIDGE_ORIGINALS ?? 100);
const ORIGINAL_BYTES = 8 * 1024 * 1024;
const PHOTO = { width: 6000, height: 4000 };
/** The photo is stored turned (orientation 6): upright it is 4000 x 6000, asked for at 1067 x 1600. */
const WANTED = { width: 1067, height: 1600 };

const buildDir = resolve(process.argv[2] ?? "build/bench");
const desktopSources = fileURLToPath(new URL("../../apps/web/src/infrastructure/desktop/", import.meta.url));

/** The adapters under test, bundled and added to the shell's page as `__qmrBench`. */
const ENTRY = `
import { z } from "zod";
import { createNativePhotos } from "./photo-ledger";
import { ShellDecoder } from "./shell-decoder";
z.config({ jitless: true });
window.__qmrBench = { photos: createNativePhotos(), decoder: new ShellDecoder() };
`;

interface PageBench {
  photos: { file(id: string): Promise<Blob | null> };
  decoder: {
    decode(request: object): Promise<{ data: Uint8Array; width: number; height: number } | null>;
  };
  bytes?: Blob;
}

function photoId(bytes: Uint8Array): string {
  return `p_${createHash("sha256").update(bytes).digest("hex").slice(0, 24)}`;
}

function segment(code: number, payload: Buffer): Buffer {
  const head = Buffer.from([0xff, code, 0, 0]);
  head.writeUInt16BE(payload.length + 2, 2);
  return Buffer.concat([head, payload]);
}

/** A generated photograph as a quality-92 JPEG with an Exif block saying orientation 6. */
function makePhoto(folder: string): Buffer {
  const ppm = join(folder, "photo.ppm");
  const plain = join(folder, "plain.jpg");
  execFileSync(join(buildDir, "previews_probe"), ["photo", ppm, String(PHOTO.width), String(PHOTO.height)]);
  execFileSync("cjpeg", ["-quality", "92", "-outfile", plain, ppm]);
  rmSync(ppm);
  const jpeg = readFileSync(plain);
  // A little-endian TIFF header with one entry: orientation (0x112), a short, 6.
  const tiff = Buffer.alloc(26);
  tiff.write("II", 0, "latin1");
  tiff.writeUInt16LE(42, 2);
  tiff.writeUInt32LE(8, 4);
  tiff.writeUInt16LE(1, 8);
  tiff.writeUInt16LE(0x112, 10);
  tiff.writeUInt16LE(3, 12);
  tiff.writeUInt32LE(1, 14);
  tiff.writeUInt16LE(6, 18);
  const exif = segment(0xe1, Buffer.concat([Buffer.from("Exif\0\0", "latin1"), tiff]));
  // After the JFIF segment when there is one.
  const at = jpeg[2] === 0xff && jpeg[3] === 0xe0 ? 4 + jpeg.readUInt16BE(4) : 2;
  return Buffer.concat([jpeg.subarray(0, at), exif, jpeg.subarray(at)]);
}

interface LedgerRecord {
  readonly path: string;
  readonly mode: "link";
  readonly name: string;
  readonly size: number;
  readonly mtime: number;
}

function record(path: string, bytes: Uint8Array): LedgerRecord {
  return { path, mode: "link", name: path.slice(path.lastIndexOf("/") + 1), size: bytes.length, mtime: Date.now() };
}

const sleep = (ms: number) => new Promise((done) => setTimeout(done, ms));

/** One DevTools connection to a page, used only for Runtime.evaluate and reading cookies. */
class PageSession {
  readonly #socket: WebSocket;
  readonly #waiting = new Map<number, (message: { result?: unknown; error?: { message: string } }) => void>();
  #next = 1;

  private constructor(socket: WebSocket) {
    this.#socket = socket;
    socket.addEventListener("message", (event) => {
      const message = JSON.parse(String(event.data)) as { id?: number; result?: unknown; error?: { message: string } };
      if (message.id !== undefined) this.#waiting.get(message.id)?.(message);
    });
  }

  /** The shell's page, once its browser answers on the debugging port and the page has loaded. */
  static async open(debugPort: number): Promise<{ session: PageSession; origin: string }> {
    for (let tries = 0; tries < 600; tries++) {
      const targets = await fetch(`http://127.0.0.1:${debugPort}/json/list`)
        .then((reply) => reply.json() as Promise<{ type: string; url: string; webSocketDebuggerUrl: string }[]>)
        .catch(() => []);
      const page = targets.find((target) => target.type === "page" && /^http:\/\/127\.0\.0\.1:\d+\//.test(target.url));
      if (page) {
        const socket = new WebSocket(page.webSocketDebuggerUrl);
        await new Promise((done, fail) => {
          socket.addEventListener("open", done);
          socket.addEventListener("error", fail);
        });
        const session = new PageSession(socket);
        while ((await session.evaluate("document.readyState")) !== "complete") await sleep(100);
        return { session, origin: new URL(page.url).origin };
      }
      await sleep(100);
    }
    throw new Error("the shell's page did not come up");
  }

  send(method: string, params: object = {}): Promise<unknown> {
    const id = this.#next++;
    return new Promise((done, fail) => {
      this.#waiting.set(id, (message) => {
        this.#waiting.delete(id);
        if (message.error) fail(new Error(`${method}: ${message.error.message}`));
        else done(message.result);
      });
      this.#socket.send(JSON.stringify({ id, method, params }));
    });
  }

  /** The value of an expression (a promise is awaited); a thrown error fails the call. */
  async evaluate<T>(expression: string): Promise<T> {
    const reply = (await this.send("Runtime.evaluate", { expression, awaitPromise: true, returnByValue: true })) as {
      result: { value?: T };
      exceptionDetails?: { exception?: { description?: string }; text: string };
    };
    if (reply.exceptionDetails) {
      throw new Error(reply.exceptionDetails.exception?.description ?? reply.exceptionDetails.text);
    }
    return reply.result.value as T;
  }

  /** Runs a self-contained function in the page with JSON arguments. */
  run<A, T>(fn: (args: A) => Promise<T>, args: A): Promise<T> {
    return this.evaluate<T>(`(${fn.toString()})(${JSON.stringify(args)})`);
  }

  close(): void {
    this.#socket.close();
  }
}

function spread(values: readonly number[]): [number, number, number] {
  const sorted = [...values].sort((a, b) => a - b);
  return [sorted[Math.floor(sorted.length / 2)]!, sorted[0]!, sorted.at(-1)!];
}

const shown = ([median, low, high]: [number, number, number], unit: string, digits = 0) =>
  `${median.toFixed(digits)} ${unit} [${low.toFixed(digits)}-${high.toFixed(digits)}]`;

/** Ours: the shell's pixels, made into a bitmap as the image cache makes them. Milliseconds. */
function oursDecode(page: PageSession, id: string): Promise<number> {
  return page.run(
    async ({ id, wanted }: { id: string; wanted: typeof WANTED }) => {
      const bench = (window as unknown as { __qmrBench: PageBench }).__qmrBench;
      const start = performance.now();
      const pixels = await bench.decoder.decode({ id, ...wanted, space: "srgb", untagged: "srgb" });
      if (!pixels || pixels.width !== wanted.width || pixels.height !== wanted.height) throw new Error("no pixels");
      const data = new Uint8ClampedArray(pixels.data.buffer as ArrayBuffer, 0, pixels.data.byteLength);
      const bitmap = await createImageBitmap(new ImageData(data, pixels.width, pixels.height));
      const elapsed = performance.now() - start;
      bitmap.close();
      return elapsed;
    },
    { id, wanted: WANTED },
  );
}

/** The peer: Chromium decoding the same bytes, already in the page, straight to the size. Milliseconds. */
function peerDecode(page: PageSession): Promise<number> {
  return page.run(async (wanted: typeof WANTED) => {
    const bench = (window as unknown as { __qmrBench: PageBench }).__qmrBench;
    const start = performance.now();
    const bitmap = await createImageBitmap(bench.bytes!, {
      resizeWidth: wanted.width,
      resizeHeight: wanted.height,
      imageOrientation: "from-image",
    });
    const elapsed = performance.now() - start;
    if (bitmap.width !== wanted.width || bitmap.height !== wanted.height) throw new Error("wrong size");
    bitmap.close();
    return elapsed;
  }, WANTED);
}

/** Ours: every original read whole into the page, one after another. MiB/s. */
function oursFiles(page: PageSession, ids: readonly string[]): Promise<number> {
  return page.run(
    async ({ ids, expected }: { ids: string[]; expected: number }) => {
      const bench = (window as unknown as { __qmrBench: PageBench }).__qmrBench;
      const start = performance.now();
      let total = 0;
      for (const id of ids) {
        const blob = await bench.photos.file(id);
        if (!blob || blob.size !== expected) throw new Error(`original ${id} came back with ${blob?.size} bytes`);
        total += blob.size;
      }
      return total / (1024 * 1024) / ((performance.now() - start) / 1000);
    },
    { ids: [...ids], expected: ORIGINAL_BYTES },
  );
}

/** The peer: curl fetching the same originals from the same route over one connection. MiB/s. */
function peerFiles(origin: string, cookie: string, ids: readonly string[]): number {
  const args = ["--silent", "--fail", "--cookie", cookie];
  for (const id of ids) args.push("--output", "/dev/null", `${origin}/__desktop/photos/file?id=${id}`);
  const start = performance.now();
  execFileSync("curl", args);
  return (ids.length * ORIGINAL_BYTES) / (1024 * 1024) / ((performance.now() - start) / 1000);
}

const work = mkdtempSync(join(buildDir, "bridge-bench."));
let stop: () => Promise<unknown> = async () => undefined;
try {
  // The ledger as earlier imports would have left it: the photo and the originals linked in place.
  const ledger: { [id: string]: LedgerRecord } = {};
  const photo = makePhoto(work);
  const photoPath = join(work, "photo.jpg");
  writeFileSync(photoPath, photo);
  const decodeId = photoId(photo);
  ledger[decodeId] = record(photoPath, photo);
  const ids: string[] = [];
  mkdirSync(join(work, "originals"));
  for (let i = 0; i < ORIGINALS; i++) {
    const bytes = randomBytes(ORIGINAL_BYTES);
    const path = join(work, "originals", `IMG_${String(i).padStart(4, "0")}.jpg`);
    writeFileSync(path, bytes);
    const id = photoId(bytes);
    ledger[id] = record(path, bytes);
    ids.push(id);
  }
  const data = join(work, "home/local/com.quilmora.desktop");
  mkdirSync(data, { recursive: true });
  writeFileSync(join(data, "photos.json"), JSON.stringify(ledger));

  const shell = await startWindowShell({ home: join(work, "home"), program: join(buildDir, "quilmora") });
  stop = () => shell.stop();
  const origin = new URL(shell.page.url()).origin;
  // The session cookie, for curl.
  const cookie = (await shell.page.context().cookies(origin)).map(({ name, value }) => `${name}=${value}`).join("; ");
  // Playwright listens to the network of every page it is attached to: the page is timed over a bare connection.
  await shell.browser.close();
  const { session: page } = await PageSession.open(shell.devtoolsPort);

  const script = await pageScript(
    { contents: ENTRY, resolveDir: desktopSources },
    { platform: "browser", target: "chrome120" },
  );
  // Through the debugging connection: the page's content policy refuses inline scripts.
  await page.evaluate(script);
  await page.run(async (id: string) => {
    const bench = (window as unknown as { __qmrBench: PageBench }).__qmrBench;
    bench.bytes = (await bench.photos.file(id)) ?? undefined;
  }, decodeId);

  const times = { ours: [] as number[], peer: [] as number[] };
  await oursDecode(page, decodeId);
  await peerDecode(page);
  for (let run = 0; run < RUNS; run++) {
    times.ours.push(await oursDecode(page, decodeId));
    times.peer.push(await peerDecode(page));
  }
  const rates = { ours: [] as number[], peer: [] as number[] };
  await oursFiles(page, ids);
  peerFiles(origin, cookie, ids);
  for (let run = 0; run < RUNS; run++) {
    rates.ours.push(await oursFiles(page, ids));
    rates.peer.push(peerFiles(origin, cookie, ids));
  }
  page.close();

  const [o, p] = [spread(times.ours), spread(times.peer)];
  const [r, c] = [spread(rates.ours), spread(rates.peer)];
  const label = (text: string) => text.padEnd(42);
  console.log(
    `${label(`bridge/decode ${PHOTO.width}x${PHOTO.height} to ${WANTED.width}x${WANTED.height}`)} ours ${shown(o, "ms")}  ` +
      `createImageBitmap ${shown(p, "ms")}  speed ${(p[0] / o[0]).toFixed(2)}x (goal >= 1.5)`,
  );
  console.log(
    `${label(`bridge/file ${ORIGINALS} x 8 MB`)} ours ${shown(r, "MiB/s")}  curl ${shown(c, "MiB/s")}  ` +
      `ratio ${(r[0] / c[0]).toFixed(2)} (goal >= 0.5)  (median of ${RUNS}, [min-max])`,
  );
} finally {
  await stop();
  // Chromium's helper processes may still write into the profile for a moment after the shell has ended.
  rmSync(work, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
}
