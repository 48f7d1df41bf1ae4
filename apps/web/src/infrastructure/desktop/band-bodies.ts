/**
 * Band bodies on their way to the shell's band route from workers. Copying a 24 MB band into a request body held
 * the page's main thread for about as long as reading the band back, while it could be drawing the next one: the
 * band's memory is handed to a worker without a copy, and the worker makes the body and sends it.
 */
import { WorkerJobError } from "@quilmora/application";
import { z } from "zod";
import { ENCODE_LOST_CODE } from "../export/encode-pool";
import { WatchedWorkerPool, wrapWorker, type WorkerLike } from "../workers/watched-worker-pool";
import { desktopCall, desktopReply, DesktopError, type DesktopCall } from "./desktop-call";

/** Sends `bytes` as the body of the band route at `path` and gives the reply's JSON; the bytes' memory is taken. */
export type SendBandBody = (path: string, bytes: Uint8Array) => Promise<unknown>;

export interface BandBodyTask {
  readonly path: string;
  readonly buffer: ArrayBuffer;
  readonly offset: number;
  readonly length: number;
}

/** As many as the shell ever has slots, so that every band in flight has its own. */
const BAND_BODY_WORKERS = 6;

/**
 * A band body is a blob whose bytes the browser process keeps until the worker's heap collects the blob, and a
 * heap this small is rarely collected: workers kept for the usual minute held some 400 MB of sent bands. They go
 * once the bands stop coming, between sheets, and their heaps with them.
 */
export const BAND_BODY_IDLE_MS = 2_000;

/** While bands keep coming a worker never idles: it goes after this many, so that at most these wait for it. */
export const BANDS_PER_WORKER = 4;

/** The shell answers once the band is compressed: a minute, and ten seconds more per million pixels. */
export function bandBodyTimeoutMs(task: BandBodyTask): number {
  return 60_000 + (10_000 * task.length) / 4 / 1_000_000;
}

// The build names the file after the script: assets/band-body-worker-[hash].js.
const bandBodyWorker = () =>
  wrapWorker(
    () => new Worker(new URL("./band-body-worker.ts", import.meta.url), { type: "module", name: "band-body-worker" }),
  );

const replySchema = z.object({ status: z.number().int(), text: z.string() });

/** The memory behind `bytes`, whole: the band's own buffer as it is, anything else copied first. */
function ownBuffer(bytes: Uint8Array): ArrayBuffer {
  const whole = bytes.byteOffset === 0 && bytes.byteLength === bytes.buffer.byteLength;
  return whole && bytes.buffer instanceof ArrayBuffer ? bytes.buffer : bytes.slice().buffer;
}

export function workerBandBodies(
  call: DesktopCall = desktopCall,
  create: () => WorkerLike | null = bandBodyWorker,
): SendBandBody {
  const pool = new WatchedWorkerPool<BandBodyTask, unknown>({
    size: BAND_BODY_WORKERS,
    create,
    message: (job, task) => ({ data: { job, task }, transfer: [task.buffer] }),
    timeoutMs: bandBodyTimeoutMs,
    idleMs: BAND_BODY_IDLE_MS,
    jobsPerWorker: BANDS_PER_WORKER,
    local: (task) =>
      call(task.path, { method: "POST", body: new Blob([new Uint8Array(task.buffer, task.offset, task.length)]) }),
    // The band went to the worker with its memory: it cannot be sent again.
    recover: (_task, failure) => {
      throw new WorkerJobError(ENCODE_LOST_CODE, failure.reason, true, `band: ${failure.reason}: ${failure.detail}`);
    },
    result: (value) => {
      const reply = replySchema.parse(value);
      if (reply.status === 0) throw new DesktopError(0, "offline");
      return desktopReply(reply.status, reply.text);
    },
  });
  return (path, bytes) => pool.run({ path, buffer: ownBuffer(bytes), offset: 0, length: bytes.byteLength });
}
