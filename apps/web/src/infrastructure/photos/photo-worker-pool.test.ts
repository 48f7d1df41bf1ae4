import { AppError, WorkerJobError } from "@quilmora/application";
import { describe, expect, it } from "vitest";
import { PhotoWorkerPool, reviveError } from "./photo-worker-pool";
import type { ProcessedPhoto } from "./process-photo";
import type { WorkerLike } from "../workers/watched-worker-pool";

const processed = (extra: Partial<Record<keyof ProcessedPhoto, unknown>> = {}) => ({
  id: "p_0123456789abcdef01234567",
  width: 4000,
  height: 6000,
  thumbs: { 1600: new Blob(["l"]), 512: new Blob(["s"]) },
  ...extra,
});

/** Workers that answer every job with the given reply, or crash when it is "crash"; `sent` keeps each message. */
function answering(reply: (job: number) => unknown) {
  let made = 0;
  const sent: { data: Record<string, unknown>; transfer: Transferable[] }[] = [];
  const create = (): WorkerLike => {
    made++;
    const worker: WorkerLike = {
      onmessage: null,
      onerror: null,
      onmessageerror: null,
      postMessage(data, transfer) {
        sent.push({ data: data as Record<string, unknown>, transfer });
        const { job } = data as { job: number };
        queueMicrotask(() => {
          const answer = reply(job);
          if (answer === "crash") worker.onerror?.({ message: "worker ran out of memory" });
          else worker.onmessage?.({ data: answer });
        });
      },
      terminate() {},
    };
    return worker;
  };
  return { create, made: () => made, sent };
}

const file = new File(["x"], "IMG_0001.jpg", { type: "image/jpeg" });

describe("PhotoWorkerPool", () => {
  it("gives a worker's checked result, previews' checksums included, and refuses one of the wrong shape", async () => {
    const sums = { 512: { crc: 0xffffffff, bytes: 1 }, 1600: { crc: 0, bytes: 1 } };
    const good = answering((job) => ({ job, ok: true, value: processed({ takenAt: 5, thumbChecksums: sums }) }));
    expect(await new PhotoWorkerPool({ size: 2, create: good.create }).process(file)).toMatchObject({
      takenAt: 5,
      thumbChecksums: sums,
    });
    for (const value of [processed({ id: "p_short" }), processed({ thumbChecksums: { 512: { crc: -1, bytes: 1 } } })]) {
      const odd = answering((job) => ({ job, ok: true, value }));
      await expect(new PhotoWorkerPool({ size: 1, create: odd.create }).process(file)).rejects.toThrow();
    }
  });

  it("retries a crashed photo once on a fresh worker, then fails with QMR-203 naming the file", async () => {
    const workers = answering(() => "crash");
    const error = await new PhotoWorkerPool({ size: 1, create: workers.create }).process(file).catch((e: unknown) => e);
    expect(error).toBeInstanceOf(WorkerJobError);
    expect(error).toMatchObject({
      code: "QMR-203",
      reason: "crash",
      inputLost: false,
      detail: "IMG_0001.jpg, crash: worker ran out of memory",
    });
    expect(workers.made()).toBe(2);
    // The first attempt hands over the file's bytes and keeps no file in the worker; the retry sends the file.
    const [first, retry] = workers.sent;
    expect(first!.data).toMatchObject({ name: "IMG_0001.jpg", type: "image/jpeg" });
    expect(first!.data).not.toHaveProperty("file");
    expect(first!.transfer).toEqual([first!.data.bytes]);
    expect(new TextDecoder().decode(first!.data.bytes as ArrayBuffer)).toBe("x");
    expect(retry!.data.file).toBe(file);
    expect(retry!.transfer).toEqual([]);
  });

  it("turns a worker's refusal that carries an error code back into that application error", async () => {
    const tooBig = new AppError("QMR-203", "huge.png: 40000 x 40000 điểm ảnh, quá 100 triệu");
    const workers = answering((job) => ({ job, ok: false, error: tooBig.message }));
    const error = await new PhotoWorkerPool({ size: 1, create: workers.create }).process(file).catch((e: unknown) => e);
    expect(error).toBeInstanceOf(AppError);
    expect(error).toMatchObject({ code: "QMR-203", detail: "huge.png: 40000 x 40000 điểm ảnh, quá 100 triệu" });
    const plain = reviveError(new Error("JPEG hỏng ở byte 12"));
    expect(plain).not.toBeInstanceOf(AppError);
    expect(reviveError(new Error("QMR-999: made up"))).not.toBeInstanceOf(AppError);
  });

  it("processes on the main thread where there are no workers", async () => {
    const pool = new PhotoWorkerPool({ size: 1, create: () => null, local: async () => processed() as ProcessedPhoto });
    expect((await pool.process(file)).id).toBe("p_0123456789abcdef01234567");
  });
});
