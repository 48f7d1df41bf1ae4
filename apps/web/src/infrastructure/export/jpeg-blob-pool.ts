// Small JPEGs (social images, review pages) in one worker: the main thread's browser encoder only runs while the
// page is idle. The bitmap is copied to the worker, so a failed job is tried once more before it gives up.
import { WorkerJobError } from "@quilmora/application";
import type { AnyCanvas, CanvasColorSpace } from "@quilmora/renderer";
import { z } from "zod";
import { RETRY, WatchedWorkerPool, wrapWorker, type WorkerLike } from "../workers/watched-worker-pool";
import { ENCODE_LOST_CODE } from "./encode-pool";
import { encodeBitmapJpeg, type JpegBlobTask } from "./jpeg-blob-task";

/** A small image takes tens of milliseconds. */
export const JPEG_BLOB_TIMEOUT_MS = 30_000;
export const JPEG_BLOB_RETRIES = 1;

// The build names the file after the script: assets/jpeg-blob-worker-[hash].js.
const jpegBlobWorker = () =>
  wrapWorker(
    () => new Worker(new URL("./jpeg-blob-worker.ts", import.meta.url), { type: "module", name: "jpeg-blob-worker" }),
  );

export interface JpegBlobPoolOptions {
  readonly create?: () => WorkerLike | null;
  readonly local?: (task: JpegBlobTask) => Promise<Blob>;
}

export class JpegBlobPool {
  readonly #pool: WatchedWorkerPool<JpegBlobTask, Blob>;

  constructor(options: JpegBlobPoolOptions = {}) {
    this.#pool = new WatchedWorkerPool<JpegBlobTask, Blob>({
      size: 1,
      create: options.create ?? jpegBlobWorker,
      message: (job, task) => ({ data: { job, task } }),
      timeoutMs: () => JPEG_BLOB_TIMEOUT_MS,
      local: options.local ?? encodeBitmapJpeg,
      recover: (_task, failure) => {
        if (failure.attempts < JPEG_BLOB_RETRIES) return RETRY;
        throw new WorkerJobError(
          ENCODE_LOST_CODE,
          failure.reason,
          false,
          `jpeg-blob, ${failure.reason}: ${failure.detail}`,
        );
      },
      result: (value) => z.instanceof(Blob).parse(value),
    });
  }

  encode(task: JpegBlobTask): Promise<Blob> {
    return this.#pool.run(task);
  }
}

let shared: JpegBlobPool | undefined;

export function jpegBlobPool(): JpegBlobPool {
  shared ??= new JpegBlobPool();
  return shared;
}

/** Takes the canvas's pixels (an off-screen canvas is left empty: call it last) and encodes them in the worker. */
export async function canvasToJpeg(
  canvas: AnyCanvas,
  quality: number,
  space: CanvasColorSpace,
  pool: JpegBlobPool = jpegBlobPool(),
): Promise<Blob> {
  const bitmap =
    typeof OffscreenCanvas !== "undefined" && canvas instanceof OffscreenCanvas
      ? canvas.transferToImageBitmap()
      : await createImageBitmap(canvas);
  try {
    return await pool.encode({ bitmap, quality, space });
  } finally {
    bitmap.close();
  }
}
