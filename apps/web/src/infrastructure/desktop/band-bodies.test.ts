import { WorkerJobError } from "@quilmora/application";
import { describe, expect, it, vi } from "vitest";
import type { WorkerLike } from "../workers/watched-worker-pool";
import { BAND_BODY_IDLE_MS, workerBandBodies, type BandBodyTask } from "./band-bodies";
import { DesktopError, type DesktopCall } from "./desktop-call";

const PATH = "/__desktop/export/band?job=j&seq=1&rows=8&y=0&slot=0&len=4";

/** A worker answering each job with `reply` (given the task it received); it records what was transferred. */
function fakeWorker(reply: (task: BandBodyTask) => unknown) {
  const transferred: Transferable[][] = [];
  const terminated: boolean[] = [];
  const create = (): WorkerLike => {
    const at = terminated.push(false) - 1;
    const worker: WorkerLike = {
      onmessage: null,
      onerror: null,
      onmessageerror: null,
      postMessage: (data, transfer) => {
        transferred.push(transfer);
        const { job, task } = data as { job: number; task: BandBodyTask };
        const answer = reply(task);
        queueMicrotask(() =>
          worker.onmessage?.({ data: answer === "lost" ? { lost: true } : { job, ok: true, value: answer } }),
        );
      },
      terminate: () => {
        terminated[at] = true;
      },
    };
    return worker;
  };
  return { create, transferred, terminated };
}

const noCall: DesktopCall = () => Promise.reject(new Error("the worker sends the band"));

async function failure(promise: Promise<unknown>): Promise<unknown> {
  return promise.then(
    () => null,
    (error: unknown) => error,
  );
}

describe("workerBandBodies", () => {
  it("hands the band's own memory to the worker and gives the shell's JSON", async () => {
    const lengths: number[] = [];
    const worker = fakeWorker((task) => {
      lengths.push(task.length);
      return { status: 200, text: '{"bytes":7}' };
    });
    const send = workerBandBodies(noCall, worker.create);
    const band = new Uint8Array([1, 2, 3, 4]);
    expect(await send(PATH, band)).toEqual({ bytes: 7 });
    expect(worker.transferred[0]).toEqual([band.buffer]);
    // Part of a larger buffer goes as a copy: the rest of the buffer stays the caller's.
    const whole = new Uint8Array(16);
    await send(PATH, whole.subarray(4, 8));
    expect(worker.transferred[1]![0]).not.toBe(whole.buffer);
    expect(lengths).toEqual([4, 4]);
  });

  it.each([
    [{ status: 409, text: '{"error":"dup_seq"}' }, 409, "dup_seq"],
    [{ status: 500, text: "" }, 500, "http"],
    [{ status: 0, text: "" }, 0, "offline"],
  ])("turns the reply %j into the desktop error the main thread's call gives", async (reply, status, code) => {
    const error = await failure(workerBandBodies(noCall, fakeWorker(() => reply).create)(PATH, new Uint8Array(4)));
    expect(error).toBeInstanceOf(DesktopError);
    expect([(error as DesktopError).status, (error as DesktopError).code]).toEqual([status, code]);
  });

  it("reports a band lost with its worker as a stopped export, since its memory went with it", async () => {
    const error = await failure(workerBandBodies(noCall, fakeWorker(() => "lost").create)(PATH, new Uint8Array(4)));
    expect(error).toBeInstanceOf(WorkerJobError);
    expect(error).toMatchObject({ code: "QMR-407", inputLost: true });
  });

  it("lets its workers go soon after the bands stop, so that the browser frees the sent bands", async () => {
    vi.useFakeTimers();
    try {
      const worker = fakeWorker(() => ({ status: 200, text: '{"bytes":7}' }));
      const send = workerBandBodies(noCall, worker.create);
      await send(PATH, new Uint8Array(4));
      await vi.advanceTimersByTimeAsync(BAND_BODY_IDLE_MS - 1);
      expect(worker.terminated).toEqual([false]);
      await vi.advanceTimersByTimeAsync(1);
      expect(worker.terminated).toEqual([true]);
      // The next sheet's bands get a fresh worker.
      expect(await send(PATH, new Uint8Array(4))).toEqual({ bytes: 7 });
      expect(worker.terminated).toEqual([true, false]);
    } finally {
      vi.useRealTimers();
    }
  });

  it("sends the band as a blob body from the main thread where there are no workers", async () => {
    const bodies: unknown[] = [];
    const call: DesktopCall = async (path, init) => {
      bodies.push([path, init?.method, init?.body]);
      return { bytes: 3 };
    };
    expect(await workerBandBodies(call, () => null)(PATH, new Uint8Array([9, 8, 7, 6]))).toEqual({ bytes: 3 });
    const [path, method, body] = bodies[0] as [string, string, Blob];
    expect([path, method]).toEqual([PATH, "POST"]);
    expect(new Uint8Array(await body.arrayBuffer())).toEqual(new Uint8Array([9, 8, 7, 6]));
  });
});
