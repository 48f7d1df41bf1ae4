import { WorkerJobError } from "@quilmora/application";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { photoTimeoutMs } from "./machine-profile";
import { RETRY, WatchedWorkerPool, type WorkerLike, type WorkerPoolConfig } from "./watched-worker-pool";

/** A worker that does nothing by itself; the test answers, crashes or garbles for it. */
class FakeWorker implements WorkerLike {
  onmessage: WorkerLike["onmessage"] = null;
  onerror: WorkerLike["onerror"] = null;
  onmessageerror: WorkerLike["onmessageerror"] = null;
  readonly posted: { job: number; task: Task }[] = [];
  terminated = false;

  postMessage(data: unknown): void {
    const message = data as { job: number; task: Task };
    if (message.task.uncloneable) throw new DOMException("could not be cloned", "DataCloneError");
    this.posted.push(message);
  }

  terminate(): void {
    this.terminated = true;
  }

  answer(value: unknown, job = this.posted.at(-1)!.job): void {
    this.onmessage?.({ data: { job, ok: true, value } });
  }

  crash(message = "out of memory"): void {
    this.onerror?.({ message });
  }
}

interface Task {
  readonly name: string;
  readonly bytes: number;
  readonly uncloneable?: boolean;
}

/** The import pool's policy: the file's time limit, one retry, then QMR-203. */
function pool(size = 2, create?: () => WorkerLike | null, idleMs?: number, jobsPerWorker?: number) {
  const workers: FakeWorker[] = [];
  const local = vi.fn(async (task: Task) => `local ${task.name}`);
  const config: WorkerPoolConfig<Task, string> = {
    size,
    create:
      create ??
      (() => {
        const worker = new FakeWorker();
        workers.push(worker);
        return worker;
      }),
    message: (job, task) => ({ data: { job, task } }),
    timeoutMs: (task) => photoTimeoutMs(task.bytes),
    local,
    recover: (task, failure) => {
      if (failure.attempts < 1) return RETRY;
      throw new WorkerJobError("QMR-203", failure.reason, false, `${task.name}, ${failure.reason}: ${failure.detail}`);
    },
    result: (value) => {
      if (typeof value !== "string") throw new Error("not a name");
      return value;
    },
    ...(idleMs === undefined ? {} : { idleMs }),
    ...(jobsPerWorker === undefined ? {} : { jobsPerWorker }),
  };
  return { pool: new WatchedWorkerPool(config), workers, local };
}

const photo = (name: string, mb = 1): Task => ({ name, bytes: mb * 1_048_576 });

/** Settles a job's promise so that its state can be read without awaiting it. */
function track<T>(promise: Promise<T>) {
  const state: { value?: T; error?: unknown; settled: boolean } = { settled: false };
  promise.then(
    (value) => Object.assign(state, { value, settled: true }),
    (error: unknown) => Object.assign(state, { error, settled: true }),
  );
  return state;
}

describe("WatchedWorkerPool", () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it("answers jobs from workers and keeps extra jobs queued until a worker is free", async () => {
    const { pool: p, workers } = pool(2);
    const jobs = ["a", "b", "c"].map((name) => track(p.run(photo(name))));
    expect(workers).toHaveLength(2);
    expect(p.alive).toBe(2);
    workers[0]!.answer("done a");
    expect(workers[0]!.posted.map((m) => m.task.name)).toEqual(["a", "c"]);
    workers[1]!.answer("done b");
    workers[0]!.answer("done c");
    await vi.advanceTimersByTimeAsync(0);
    expect(jobs.map((job) => job.value)).toEqual(["done a", "done b", "done c"]);
  });

  it("fails a silent worker after 70 s plus the grace for a 10 MB photo, retries once on a new worker, then gives QMR-203", async () => {
    const { pool: p, workers } = pool(1);
    const job = track(p.run(photo("IMG_1.jpg", 10)));
    await vi.advanceTimersByTimeAsync(71_999);
    expect(workers[0]!.terminated).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(workers[0]!.terminated).toBe(true);
    expect(workers[1]!.posted.map((m) => m.task.name)).toEqual(["IMG_1.jpg"]);
    await vi.advanceTimersByTimeAsync(72_000);
    expect(job.error).toBeInstanceOf(WorkerJobError);
    expect(job.error).toMatchObject({
      code: "QMR-203",
      reason: "timeout",
      inputLost: false,
      detail: "IMG_1.jpg, timeout: no reply after 70000 ms",
    });
  });

  it("accepts a reply that arrives during the grace period", async () => {
    const { pool: p, workers } = pool(1);
    const job = track(p.run(photo("late.jpg", 10)));
    await vi.advanceTimersByTimeAsync(71_000);
    workers[0]!.answer("finally");
    await vi.advanceTimersByTimeAsync(5_000);
    expect(job.value).toBe("finally");
    expect(workers[0]!.terminated).toBe(false);
    expect(workers).toHaveLength(1);
  });

  it("stops spawning after three crashes before any reply and runs queued jobs on the main thread", async () => {
    const { pool: p, workers, local } = pool(1);
    const first = track(p.run(photo("a")));
    const second = track(p.run(photo("b")));
    workers[0]!.crash();
    workers[1]!.crash();
    await vi.advanceTimersByTimeAsync(0);
    expect(first.error).toMatchObject({ code: "QMR-203", reason: "crash" });
    workers[2]!.crash("worker error");
    await vi.advanceTimersByTimeAsync(0);
    // "b" was waiting: after its own first crash it goes to the main thread, as does everything after.
    expect(second.value).toBe("local b");
    expect(track(p.run(photo("c")))).toBeDefined();
    await vi.advanceTimersByTimeAsync(0);
    expect(workers).toHaveLength(3);
    expect(local.mock.calls.map(([task]) => task.name)).toEqual(["b", "c"]);
    expect(p.alive).toBe(0);
  });

  it("treats lost jobs, garbled and unreadable replies as failures and ignores stale or foreign replies", async () => {
    const { pool: p, workers } = pool(1);
    track(p.run(photo("first")));
    workers[0]!.answer("first done");
    const job = track(p.run(photo("x")));
    workers[0]!.onmessage?.({ data: { lost: true } });
    workers[1]!.onmessage?.({ data: { job: 99, ok: true, value: "someone else's" } });
    expect(workers[1]!.terminated).toBe(false);
    workers[1]!.onmessage?.({ data: "garbage" });
    expect(workers[1]!.terminated).toBe(true);
    await vi.advanceTimersByTimeAsync(0);
    expect(job.error).toMatchObject({ reason: "message", detail: "x, message: reply could not be read" });
    // The retired worker's late answer changes nothing.
    workers[0]!.answer("too late", 2);
    const next = track(p.run(photo("y")));
    workers[2]!.onmessageerror?.({});
    workers[3]!.answer("y done");
    await vi.advanceTimersByTimeAsync(0);
    expect(next.value).toBe("y done");
    expect(job.value).toBeUndefined();
  });

  it("rejects a job whose data cannot be posted and keeps the worker for the next one", async () => {
    const { pool: p, workers } = pool(1);
    const bad = track(p.run({ ...photo("bad"), uncloneable: true }));
    const good = track(p.run(photo("good")));
    await vi.advanceTimersByTimeAsync(0);
    expect((bad.error as DOMException).name).toBe("DataCloneError");
    workers[0]!.answer("good done");
    await vi.advanceTimersByTimeAsync(0);
    expect(good.value).toBe("good done");
    expect(workers).toHaveLength(1);
  });

  it("rejects a worker value that fails the result check and an error reply with its text", async () => {
    const { pool: p, workers } = pool(1);
    const odd = track(p.run(photo("odd")));
    workers[0]!.answer(42);
    const failed = track(p.run(photo("broken")));
    workers[0]!.onmessage?.({ data: { job: 2, ok: false, error: "JPEG hỏng ở byte 7" } });
    await vi.advanceTimersByTimeAsync(0);
    expect((odd.error as Error).message).toBe("not a name");
    expect((failed.error as Error).message).toBe("JPEG hỏng ở byte 7");
    expect(workers[0]!.terminated).toBe(false);
  });

  it.each([
    ["after a minute", undefined, 60_000],
    ["after the pool's own idle time", 2_000, 2_000],
  ])("retires idle workers %s and spawns afresh for later work", async (_, idleMs, expected) => {
    const { pool: p, workers } = pool(2, undefined, idleMs);
    track(p.run(photo("a")));
    workers[0]!.answer("a");
    await vi.advanceTimersByTimeAsync(expected - 1);
    expect(p.alive).toBe(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(p.alive).toBe(0);
    expect(workers[0]!.terminated).toBe(true);
    track(p.run(photo("b")));
    expect(workers).toHaveLength(2);
  });

  it("lets a worker go after its share of answers, failed ones included, and gives queued jobs a fresh one", async () => {
    const { pool: p, workers } = pool(1, undefined, undefined, 2);
    const jobs = ["a", "b", "c"].map((name) => track(p.run(photo(name))));
    workers[0]!.answer("a");
    await vi.advanceTimersByTimeAsync(0);
    expect(workers[0]!.terminated).toBe(false);
    workers[0]!.onmessage?.({ data: { job: workers[0]!.posted.at(-1)!.job, ok: false, error: "b" } });
    await vi.advanceTimersByTimeAsync(0);
    expect(workers[0]!.terminated).toBe(true);
    expect(workers).toHaveLength(2);
    workers[1]!.answer("c");
    await vi.advanceTimersByTimeAsync(0);
    expect(jobs.map((job) => job.value ?? (job.error as Error).message)).toEqual(["a", "b", "c"]);
    expect(workers[1]!.terminated).toBe(false);
  });

  it("runs on the main thread where no worker can be made", async () => {
    const { pool: p, local } = pool(2, () => {
      throw new Error("Worker is not defined");
    });
    expect(await p.run(photo("a"))).toBe("local a");
    expect(await p.run(photo("b"))).toBe("local b");
    expect(local).toHaveBeenCalledTimes(2);
  });
});
