// Bundled into a page on the shell's origin by the export-adapters test: the page's own encoder over real encode
// workers (one killed in the middle of a sheet, one held back), and the folder output over the origin's private
// file system.
import type { EncodedImage } from "@quilmora/application";
import { BandRaster } from "../../../packages/renderer/src/band-raster";
import type { Ctx } from "../../../packages/renderer/src/types";
import { EncodeWorkerPool } from "../../../apps/web/src/infrastructure/export/encode-pool";
import { CanvasImageEncoder } from "../../../apps/web/src/infrastructure/export/encoders";
import { openOutputFolder, pickOutputFolder } from "../../../apps/web/src/infrastructure/export/folder-output";
import { canvasToJpeg, JpegBlobPool } from "../../../apps/web/src/infrastructure/export/jpeg-blob-pool";
import { wrapWorker, type WorkerLike } from "../../../apps/web/src/infrastructure/workers/watched-worker-pool";

const WIDTH = 1200;
const HEIGHT = 400;
const ROWS = 32;
const WORKER = "/__export-test/encode-worker.js";
const JPEG_WORKER = "/__export-test/jpeg-blob-worker.js";

/** Gradients, circles and seeded noise, so that every band has detail of its own. */
function draw(ctx: Ctx): void {
  const sky = ctx.createLinearGradient(0, 0, WIDTH, HEIGHT);
  sky.addColorStop(0, "rgb(250, 40, 20)");
  sky.addColorStop(0.5, "rgb(20, 200, 90)");
  sky.addColorStop(1, "rgb(30, 60, 240)");
  ctx.fillStyle = sky;
  ctx.fillRect(0, 0, WIDTH, HEIGHT);
  let state = 7;
  for (let i = 0; i < 400; i++) {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    ctx.fillStyle = `rgba(${state & 255}, ${(state >>> 8) & 255}, ${(state >>> 16) & 255}, 0.6)`;
    ctx.beginPath();
    ctx.arc((state >>> 3) % WIDTH, (state >>> 11) % HEIGHT, 4 + (state % 23), 0, Math.PI * 2);
    ctx.fill();
  }
}

function sheet(log?: string[]): BandRaster {
  let band = 0;
  return new BandRaster({
    width: WIDTH,
    height: HEIGHT,
    space: "srgb",
    depth: 8,
    bandPixels: WIDTH * ROWS,
    draw: (ctx) => {
      log?.push(`render ${++band}`);
      draw(ctx);
    },
  });
}

interface Posted {
  readonly job: number;
  readonly task: { readonly firstMcuRow: number };
}

const bandOf = (data: unknown) => (data as Posted).task.firstMcuRow / (ROWS / 8) + 1;

/** A real encode worker whose messages the test may watch, hold back or cut off. */
function watched(
  onPost: (band: number, worker: Worker, like: WorkerLike, job: number) => void,
): () => WorkerLike | null {
  return () => {
    let real: Worker | undefined;
    const like = wrapWorker(() => (real = new Worker(WORKER, { type: "module" })));
    if (!like || !real) return like;
    const worker = real;
    const post = like.postMessage.bind(like);
    like.postMessage = (data, transfer) => {
      post(data, transfer);
      onPost(bandOf(data), worker, like, (data as Posted).job);
    };
    return like;
  };
}

async function encode(pool: EncodeWorkerPool, log?: string[]): Promise<EncodedImage> {
  return new CanvasImageEncoder({ pool: () => pool }).encode(sheet(log), { kind: "jpeg", quality: 1 }, "srgb", 300);
}

const hex = async (blob: Blob) =>
  [...new Uint8Array(await crypto.subtle.digest("SHA-256", await blob.arrayBuffer()))]
    .map((b) => b.toString(16).padStart(2, "0"))
    .join("");

/** The same sheet undisturbed and with the worker of band 7 killed without a word. */
async function killedInBand7(timeoutMs: number) {
  const calm = await encode(new EncodeWorkerPool({ size: 3, create: watched(() => {}) }));
  let killed = 0;
  const killing = new EncodeWorkerPool({
    size: 3,
    timeoutMs: () => timeoutMs,
    create: watched((band, worker) => {
      if (band !== 7) return;
      worker.terminate();
      killed++;
    }),
  });
  const rescued = await encode(killing);
  const calmData = calm.data as Blob;
  const rescuedData = rescued.data as Blob;
  return {
    killed,
    bytes: [calmData.size, rescuedData.size],
    digests: [await hex(calmData), await hex(rescuedData)],
    head: [...new Uint8Array(await rescuedData.slice(0, 2).arrayBuffer())],
  };
}

/**
 * Band 1's answer is held until bands 2 to 5 have answered: a loop that did not wait for band 1 would have
 * rendered band 6 by then.
 */
async function bandSixWaits() {
  const log: string[] = [];
  const answered = new Set<number>();
  let releaseBand1: (() => void) | undefined;
  const maybeRelease = () => {
    if (releaseBand1 && [2, 3, 4, 5].every((band) => answered.has(band))) {
      const go = releaseBand1;
      releaseBand1 = undefined;
      log.push("band 1 answered");
      go();
    }
  };
  const pool = new EncodeWorkerPool({
    size: 3,
    create: watched((band, _worker, like) => {
      const deliver = like.onmessage;
      if (!deliver) return;
      like.onmessage = (event) => {
        like.onmessage = deliver;
        if (band === 1) {
          releaseBand1 = () => deliver(event);
          maybeRelease();
          return;
        }
        answered.add(band);
        deliver(event);
        maybeRelease();
      };
    }),
  });
  await encode(pool, log);
  return log;
}

/** The folder picker answered with the origin's private file system. */
async function folderOutput() {
  const root = await navigator.storage.getDirectory();
  for await (const name of (root as unknown as { keys(): AsyncIterable<string> }).keys()) {
    await root.removeEntry(name, { recursive: true });
  }
  await root.getDirectoryHandle("Album_ban-in", { create: true });
  await root.getDirectoryHandle("Album_ban-in (2)", { create: true });
  const folder = await pickOutputFolder("Album_ban-in", { showDirectoryPicker: async () => root });
  if (!folder) throw new Error("no folder");
  await folder.write("Album_trang-01-02.jpg", new Blob(["sheet one"]));

  // A sheet whose data fails after its first bytes, as a disk error would.
  const failing = (text: string) => {
    const blob = new Blob([text]);
    Object.defineProperty(blob, "stream", {
      value: () =>
        new ReadableStream<Uint8Array>({
          start(controller) {
            controller.enqueue(new TextEncoder().encode(text.slice(0, 4)));
            controller.error(new DOMException("disk gone", "InvalidStateError"));
          },
        }),
    });
    return blob;
  };
  const errors: string[] = [];
  for (const name of ["Album_trang-03-04.jpg", "Album_trang-01-02.jpg"]) {
    await folder.write(name, failing("half a sheet")).catch((error: unknown) => errors.push(String(error)));
  }
  const sub = await root.getDirectoryHandle("Album_ban-in (3)");
  const files: Record<string, string> = {};
  for await (const [name, handle] of (
    sub as unknown as { entries(): AsyncIterable<[string, FileSystemHandle]> }
  ).entries()) {
    files[name] = handle.kind === "file" ? await (await (handle as FileSystemFileHandle).getFile()).text() : "/";
  }
  const again = await openOutputFolder(root, "Album_ban-in");
  const cancelled = await pickOutputFolder("Album_ban-in", {
    showDirectoryPicker: async () => Promise.reject(new DOMException("The user aborted a request.", "AbortError")),
  });
  return { name: folder.name, files, errors, next: again.name, cancelled };
}

/**
 * A small Display P3 canvas of one colour through the JPEG worker as an Adobe RGB image: the file's head, and the
 * colour it decodes to when read as the profile it carries says.
 */
async function smallJpeg() {
  const canvas = new OffscreenCanvas(300, 200);
  const ctx = canvas.getContext("2d", { colorSpace: "display-p3" })!;
  ctx.fillStyle = "color(display-p3 0.2 0.5 0.8)";
  ctx.fillRect(0, 0, 300, 200);
  const pool = new JpegBlobPool({ create: () => wrapWorker(() => new Worker(JPEG_WORKER, { type: "module" })) });
  const encoder = new CanvasImageEncoder({
    smallJpeg: (source, quality, space) => canvasToJpeg(source, quality, space, pool),
  });
  const image = await encoder.encode(canvas, { kind: "jpeg", quality: 0.85 }, "adobe-rgb", 150);
  const bytes = new Uint8Array(await (image.data as Blob).arrayBuffer());
  const decoded = await createImageBitmap(image.data as Blob);
  const probe = new OffscreenCanvas(1, 1).getContext("2d", { colorSpace: "display-p3" })!;
  probe.drawImage(decoded, -150, -100);
  return {
    size: [image.width, image.height],
    head: [...bytes.subarray(0, 2)],
    density: [...bytes.subarray(13, 18)],
    icc: new TextDecoder("latin1").decode(bytes.subarray(0, 4096)).includes("ICC_PROFILE"),
    p3: [...probe.getImageData(0, 0, 1, 1, { colorSpace: "display-p3" }).data.subarray(0, 3)],
  };
}

Object.assign(window, { qmrAdapters: { killedInBand7, bandSixWaits, folderOutput, smallJpeg } });
