import type { CanvasColorSpace, NativeDecoder, NativeDecodeRequest, NativePixels } from "@quilmora/renderer";
import { z } from "zod";
import { LocalKeyValue } from "../storage/key-value";
import { WatchedWorkerPool, wrapWorker, type WorkerLike } from "../workers/watched-worker-pool";
import { desktopRoute } from "./chunked-write";
import { fetchDecodedBitmap, fetchDecodedPixels } from "./decoded-pixels";

/** Local-storage switch: "0" turns the shell's decoder off (for comparing, or when it misbehaves). */
export const NATIVE_DECODE_KEY = "qmr.nativeDecode";

/** The export timing table's counter of decodes that fell back to the page, followed by the reason. */
export const FALLBACK_COUNTER = "số lần quay về WebView: ";

/** Decoded originals arrive at the page's pace; a loaded machine may take minutes for a large one. */
export const BITMAP_TIMEOUT_MS = 300_000;
/** Lanes of an export rarely exceed this: one worker each, each receiving one original at a time. */
const BITMAP_WORKERS = 3;
/**
 * Each original leaves its pixels, tens of megabytes, behind in the worker until its heap is collected: workers go
 * once a sheet's originals are made, while its bands are drawn, and their heaps with them.
 */
export const BITMAP_IDLE_MS = 2_000;

/** One original's decoded pixels to fetch and make into a bitmap. */
export interface BitmapTask {
  readonly path: string;
  readonly space: CanvasColorSpace;
}

/** The bitmap, or the reason the page decodes the photo itself. */
export type BitmapOutcome = ImageBitmap | string;

export interface ShellDecoderDeps {
  readonly send: () => typeof fetch;
  readonly kv: LocalKeyValue;
  /** Adds 1 to a named counter of the export timing table (a no-op while the table is off). */
  readonly count: (name: string) => void;
  /** Fetches and makes the bitmap; by default in workers, on the main thread where there are none. */
  readonly bitmaps?: (task: BitmapTask) => Promise<BitmapOutcome>;
}

// The build names the file after the script: assets/shell-bitmap-worker-[hash].js.
const bitmapWorker = () =>
  wrapWorker(
    () =>
      new Worker(new URL("./shell-bitmap-worker.ts", import.meta.url), {
        type: "module",
        name: "shell-bitmap-worker",
      }),
  );

const outcomeSchema = z.union([
  z.object({ reason: z.string() }),
  z.object({ bitmap: z.custom<ImageBitmap>((value) => typeof value === "object" && value !== null) }),
]);

/**
 * Bitmaps of decoded originals made in workers: a print-size original is tens of megabytes, whose arrival in
 * pieces, assembly and copy into a bitmap held the page's main thread for seconds a sheet, while it should be
 * drawing bands. A lost or silent worker's job is done again on the main thread.
 */
export function workerBitmaps(
  send: () => typeof fetch,
  create: () => WorkerLike | null = bitmapWorker,
): (task: BitmapTask) => Promise<BitmapOutcome> {
  const local = (task: BitmapTask) => fetchDecodedBitmap(send(), task.path, task.space);
  const pool = new WatchedWorkerPool<BitmapTask, BitmapOutcome>({
    size: BITMAP_WORKERS,
    create,
    message: (job, task) => ({ data: { job, task } }),
    timeoutMs: () => BITMAP_TIMEOUT_MS,
    idleMs: BITMAP_IDLE_MS,
    local,
    recover: (task) => local(task),
    result: (value) => {
      const outcome = outcomeSchema.parse(value);
      return "reason" in outcome ? outcome.reason : outcome.bitmap;
    },
  });
  return (task) => pool.run(task);
}

/**
 * Print-size pixels of an original from the shell, which reads the file, decodes the JPEG already scaled down,
 * converts its colours to the canvas's space and applies the orientation; only the asked part of it, when a crop
 * is given. Null whenever the pixels cannot be used:
 * the image cache then decodes the original in the page. It never fails.
 */
export class ShellDecoder implements NativeDecoder {
  readonly #deps: Required<ShellDecoderDeps>;

  constructor(deps: Partial<ShellDecoderDeps> = {}) {
    const send = deps.send ?? (() => globalThis.fetch);
    this.#deps = {
      send,
      kv: deps.kv ?? new LocalKeyValue(),
      count: deps.count ?? (() => {}),
      bitmaps: deps.bitmaps ?? workerBitmaps(send),
    };
  }

  async decode(request: NativeDecodeRequest): Promise<NativePixels | null> {
    if (this.#off()) return null;
    return this.#counted(await fetchDecodedPixels(this.#deps.send(), this.#path(request)));
  }

  /** The same pixels as a bitmap in the request's colour space, made off the main thread where it can be. */
  async decodeBitmap(request: NativeDecodeRequest): Promise<ImageBitmap | null> {
    if (this.#off()) return null;
    const outcome = await this.#deps
      .bitmaps({ path: this.#path(request), space: request.space })
      .catch(() => "lỗi luồng nền");
    return this.#counted(outcome);
  }

  #off(): boolean {
    return this.#deps.kv.read(NATIVE_DECODE_KEY) === "0";
  }

  #counted<T>(outcome: T | string): T | null {
    if (typeof outcome !== "string") return outcome;
    this.#deps.count(FALLBACK_COUNTER + outcome);
    return null;
  }

  #path(request: NativeDecodeRequest): string {
    const crop = request.crop;
    return desktopRoute("/__desktop/photos/decoded", [
      ["id", request.id],
      ["w", request.width],
      ["h", request.height],
      ["space", request.space],
      ["untagged", request.untagged],
      ...(crop
        ? ([
            ["cx", crop.x],
            ["cy", crop.y],
            ["cw", crop.width],
            ["ch", crop.height],
          ] as const)
        : []),
    ]);
  }
}
