// Band compression in background workers. A band's pixels are transferred to its worker, so a band lost with a
// worker cannot be sent again: the caller's rebuild gives the band back and it is compressed on the main thread.
import { WorkerJobError, type ErrorCode } from "@quilmora/application";
import { encodeTimeoutMs, encodeWorkers, machine } from "../workers/machine-profile";
import { WatchedWorkerPool, wrapWorker, type WorkerLike } from "../workers/watched-worker-pool";
import { blocksSchema, buffersOf, encodeEncodeTask, type EncodeTask } from "./encode-tasks";

/** "The export stopped partway through": a band was lost with its worker and could not be made again. */
export const ENCODE_LOST_CODE: ErrorCode = "QMR-407";

interface PoolJob {
  readonly task: EncodeTask;
  readonly rebuild?: () => EncodeTask;
}

// The build names the file after the script: assets/encode-worker-[hash].js.
const encodeWorker = () =>
  wrapWorker(
    () => new Worker(new URL("./encode-worker.ts", import.meta.url), { type: "module", name: "encode-worker" }),
  );

export interface EncodePoolOptions {
  readonly size?: number;
  readonly create?: () => WorkerLike | null;
  readonly timeoutMs?: (task: EncodeTask) => number;
}

const jobSize = (task: EncodeTask) => ({
  kind: task.kind,
  width: task.width,
  rows: task.rows,
  ...(task.kind === "tiff-lzw" ? { bits: task.bits } : {}),
});

export class EncodeWorkerPool {
  readonly size: number;
  readonly #pool: WatchedWorkerPool<PoolJob, Uint8Array[]>;

  constructor(options: EncodePoolOptions = {}) {
    this.size = options.size ?? encodeWorkers(machine());
    const timeoutMs = options.timeoutMs ?? ((task: EncodeTask) => encodeTimeoutMs(jobSize(task)));
    this.#pool = new WatchedWorkerPool<PoolJob, Uint8Array[]>({
      size: this.size,
      create: options.create ?? encodeWorker,
      message: (job, { task }) => ({ data: { job, task }, transfer: buffersOf([task.rgb]) }),
      timeoutMs: ({ task }) => timeoutMs(task),
      local: ({ task }) => Promise.resolve(encodeEncodeTask(task)),
      recover: ({ task, rebuild }, failure) => {
        if (rebuild) return encodeEncodeTask(rebuild());
        throw new WorkerJobError(
          ENCODE_LOST_CODE,
          failure.reason,
          true,
          `${task.kind}, ${task.width} × ${task.rows} px, ${failure.reason}: ${failure.detail}`,
        );
      },
      result: (value) => blocksSchema.parse(value),
    });
  }

  /** The band's blocks in order; `rebuild` gives the same task again from a copy the caller kept. */
  encode(task: EncodeTask, rebuild?: () => EncodeTask): Promise<Uint8Array[]> {
    return this.#pool.run(rebuild ? { task, rebuild } : { task });
  }
}

let shared: EncodeWorkerPool | undefined;

/** The page's one encode pool, made on first use at the machine profile's size of that moment. */
export function encodePool(): EncodeWorkerPool {
  shared ??= new EncodeWorkerPool();
  return shared;
}
