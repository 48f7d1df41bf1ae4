// Background workers supervised job by job. A worker killed for lack of memory usually reports nothing, so every
// job has a generous time limit; a crashed, silent or garbled worker is replaced and the owning pool decides
// whether the job is retried or answered otherwise. Workers start on demand, stop after a minute idle, and a
// machine whose workers die three times before any reply runs everything on the main thread.
import type { WorkerFailReason, WorkerFailure } from "@quilmora/application";
import { z } from "zod";

export const IDLE_WORKER_MS = 60_000;
/** A reply may have arrived while the main thread was busy when the limit passed. */
export const TIMEOUT_GRACE_MS = 2_000;
/** Failures before any reply that mark the pool broken: this machine cannot run these workers. */
export const FAILURES_BEFORE_BROKEN = 3;

/** What the pool needs of a worker; tests substitute fakes. */
export interface WorkerLike {
  onmessage: ((event: { readonly data: unknown }) => void) | null;
  onerror: ((event: { readonly message?: string; preventDefault?(): void }) => void) | null;
  onmessageerror: ((event: unknown) => void) | null;
  postMessage(data: unknown, transfer: Transferable[]): void;
  terminate(): void;
}

/** What a worker posts back. */
export type WorkerReply =
  | { readonly job: number; readonly ok: true; readonly value: unknown }
  | { readonly job: number; readonly ok: false; readonly error: string }
  | { readonly lost: true };

export const workerReplySchema = z.union([
  z.object({ job: z.number(), ok: z.literal(true), value: z.unknown() }),
  z.object({ job: z.number(), ok: z.literal(false), error: z.string() }),
  z.object({ lost: z.literal(true) }),
]);

/** `recover`'s answer that puts the job back at the head of the queue for a fresh worker. */
export const RETRY: unique symbol = Symbol("retry");

export interface PostedMessage {
  readonly data: unknown;
  readonly transfer?: Transferable[];
}

export interface WorkerPoolConfig<T, R> {
  /** Most workers alive at once. */
  readonly size: number;
  /** A new worker; null or a throw when the platform will not make one. */
  create(): WorkerLike | null;
  message(job: number, task: T): PostedMessage;
  /** The job's limit, counted from posting. */
  timeoutMs(task: T): number;
  /** The job done on the main thread. */
  local(task: T): Promise<R>;
  /** After a failure: RETRY, or the job's result in its place; a throw rejects the job. */
  recover(task: T, failure: WorkerFailure): typeof RETRY | R | Promise<R>;
  /** Checks a worker's value before it answers the job; a throw rejects the job. */
  result(value: unknown): R;
  /** How long a worker stays alive without a job; `IDLE_WORKER_MS` unless given. */
  readonly idleMs?: number;
  /**
   * Jobs a worker answers before it is let go, its heap with it; unlimited unless given. For workers whose small
   * heaps keep large garbage alive elsewhere, a heap that is rarely collected while the worker stays busy.
   */
  readonly jobsPerWorker?: number;
}

interface Queued<T, R> {
  readonly task: T;
  attempts: number;
  readonly resolve: (value: R | Promise<R>) => void;
  readonly reject: (error: unknown) => void;
}

interface Running<T, R> {
  readonly number: number;
  readonly entry: Queued<T, R>;
  timer: ReturnType<typeof setTimeout> | null;
}

interface Slot<T, R> {
  readonly worker: WorkerLike;
  job: Running<T, R> | null;
  idleTimer: ReturnType<typeof setTimeout> | null;
  retired: boolean;
  answered: number;
}

export class WatchedWorkerPool<T, R> {
  readonly #config: WorkerPoolConfig<T, R>;
  readonly #slots: Slot<T, R>[] = [];
  readonly #queue: Queued<T, R>[] = [];
  #nextJob = 1;
  #replied = false;
  #earlyFailures = 0;
  #broken = false;

  constructor(config: WorkerPoolConfig<T, R>) {
    this.#config = config;
  }

  /** Live workers, idle or busy. */
  get alive(): number {
    return this.#slots.length;
  }

  run(task: T): Promise<R> {
    return new Promise<R>((resolve, reject) => {
      this.#queue.push({ task, attempts: 0, resolve, reject });
      this.#pump();
    });
  }

  #pump(): void {
    while (this.#queue.length > 0) {
      let slot = this.#slots.find((candidate) => candidate.job === null);
      if (!slot && this.#slots.length < this.#config.size) slot = this.#spawn() ?? undefined;
      if (!slot) {
        if (this.#slots.length > 0) break;
        this.#runLocal(this.#queue.shift()!);
        continue;
      }
      this.#start(slot, this.#queue.shift()!);
    }
    for (const slot of this.#slots) {
      if (slot.job !== null || slot.idleTimer !== null) continue;
      slot.idleTimer = setTimeout(() => {
        slot.idleTimer = null;
        if (slot.job === null) this.#retire(slot);
      }, this.#config.idleMs ?? IDLE_WORKER_MS);
    }
  }

  #runLocal(entry: Queued<T, R>): void {
    let work: Promise<R>;
    try {
      work = this.#config.local(entry.task);
    } catch (error) {
      entry.reject(error);
      return;
    }
    work.then(entry.resolve, entry.reject);
  }

  #spawn(): Slot<T, R> | null {
    if (this.#broken) return null;
    let worker: WorkerLike | null;
    try {
      worker = this.#config.create();
    } catch {
      worker = null;
    }
    if (!worker) {
      this.#broken = true;
      return null;
    }
    const slot: Slot<T, R> = { worker, job: null, idleTimer: null, retired: false, answered: 0 };
    worker.onmessage = (event) => this.#reply(slot, event.data);
    worker.onerror = (event) => {
      event.preventDefault?.();
      this.#fail(slot, "crash", event.message || "worker error");
    };
    worker.onmessageerror = () => this.#fail(slot, "message", "reply could not be read");
    this.#slots.push(slot);
    return slot;
  }

  #start(slot: Slot<T, R>, entry: Queued<T, R>): void {
    if (slot.idleTimer !== null) clearTimeout(slot.idleTimer);
    slot.idleTimer = null;
    const ms = this.#config.timeoutMs(entry.task);
    const running: Running<T, R> = { number: this.#nextJob++, entry, timer: null };
    running.timer = setTimeout(() => {
      running.timer = setTimeout(() => {
        running.timer = null;
        if (slot.job === running) this.#fail(slot, "timeout", `no reply after ${ms} ms`);
      }, TIMEOUT_GRACE_MS);
    }, ms);
    slot.job = running;
    try {
      const message = this.#config.message(running.number, entry.task);
      slot.worker.postMessage(message.data, message.transfer ?? []);
    } catch (error) {
      // Data that cannot be copied fails this job alone; the worker stays in use.
      clearTimeout(running.timer);
      slot.job = null;
      entry.reject(error);
    }
  }

  #reply(slot: Slot<T, R>, data: unknown): void {
    if (slot.retired) return;
    const parsed = workerReplySchema.safeParse(data);
    if (!parsed.success) {
      this.#fail(slot, "message", "reply could not be read");
      return;
    }
    const reply = parsed.data;
    if ("lost" in reply) {
      this.#fail(slot, "message", "worker could not read the job");
      return;
    }
    const running = slot.job;
    if (running === null || running.number !== reply.job) return;
    if (running.timer !== null) clearTimeout(running.timer);
    slot.job = null;
    this.#replied = true;
    const limit = this.#config.jobsPerWorker;
    if (limit !== undefined && ++slot.answered >= limit) this.#retire(slot);
    if (reply.ok) {
      try {
        running.entry.resolve(this.#config.result(reply.value));
      } catch (error) {
        running.entry.reject(error);
      }
    } else {
      running.entry.reject(new Error(reply.error));
    }
    this.#pump();
  }

  #retire(slot: Slot<T, R>): void {
    slot.retired = true;
    const at = this.#slots.indexOf(slot);
    if (at >= 0) this.#slots.splice(at, 1);
    if (slot.job?.timer != null) clearTimeout(slot.job.timer);
    if (slot.idleTimer !== null) clearTimeout(slot.idleTimer);
    slot.idleTimer = null;
    slot.worker.onmessage = null;
    slot.worker.onerror = null;
    slot.worker.onmessageerror = null;
    slot.worker.terminate();
  }

  #fail(slot: Slot<T, R>, reason: WorkerFailReason, detail: string): void {
    if (slot.retired) return;
    const running = slot.job;
    slot.job = null;
    if (running?.timer != null) clearTimeout(running.timer);
    this.#retire(slot);
    if (!this.#replied && ++this.#earlyFailures >= FAILURES_BEFORE_BROKEN) this.#broken = true;
    if (running) {
      const { entry } = running;
      try {
        const outcome = this.#config.recover(entry.task, { reason, attempts: entry.attempts, detail });
        if (outcome === RETRY) {
          entry.attempts++;
          this.#queue.unshift(entry);
        } else {
          entry.resolve(outcome);
        }
      } catch (error) {
        entry.reject(error);
      }
    }
    this.#pump();
  }
}

/**
 * A worker of the page as the pool sees it; null where the platform has no workers. The worker is made by the
 * caller, since the bundler finds worker scripts only in a literal `new Worker(new URL(...))`.
 */
export function wrapWorker(make: () => Worker): WorkerLike | null {
  if (typeof Worker === "undefined") return null;
  const worker = make();
  const like: WorkerLike = {
    onmessage: null,
    onerror: null,
    onmessageerror: null,
    postMessage: (data, transfer) => worker.postMessage(data, transfer),
    terminate: () => worker.terminate(),
  };
  worker.onmessage = (event) => like.onmessage?.(event);
  worker.onerror = (event) => like.onerror?.(event);
  worker.onmessageerror = (event) => like.onmessageerror?.(event);
  return like;
}
