import { WorkerJobError } from "@quilmora/application";
import { describe, expect, it } from "vitest";
import type { WorkerLike } from "../workers/watched-worker-pool";
import { JpegBlobPool } from "./jpeg-blob-pool";
import type { JpegBlobTask } from "./jpeg-blob-task";

/** Crashes on the first `crashes` jobs it is given, then answers. */
function workers(crashes: number) {
  const posted: { transfer: Transferable[] | undefined }[] = [];
  let failures = 0;
  const create = (): WorkerLike => {
    const worker: WorkerLike = {
      onmessage: null,
      onerror: null,
      onmessageerror: null,
      postMessage(data, transfer) {
        posted.push({ transfer });
        const { job } = data as { job: number };
        setTimeout(() => {
          if (failures++ < crashes) worker.onerror?.({ message: "killed" });
          else worker.onmessage?.({ data: { job, ok: true, value: new Blob(["jpeg"]) } });
        });
      },
      terminate() {},
    };
    return worker;
  };
  return { create, posted };
}

const task = { bitmap: {} as ImageBitmap, quality: 0.85, space: "srgb" } as JpegBlobTask;

describe("JpegBlobPool", () => {
  it("copies the bitmap, so a failed job is tried once more", async () => {
    const fake = workers(1);
    const blob = await new JpegBlobPool({ create: fake.create }).encode(task);
    expect(await blob.text()).toBe("jpeg");
    expect(fake.posted).toHaveLength(2);
    expect(fake.posted.every((post) => (post.transfer ?? []).length === 0)).toBe(true);
  });

  it("gives up after the second failure, its input still there", async () => {
    const error = await new JpegBlobPool({ create: workers(2).create }).encode(task).catch((e: unknown) => e);
    expect(error).toBeInstanceOf(WorkerJobError);
    expect(error).toMatchObject({ code: "QMR-407", reason: "crash", inputLost: false });
    expect((error as Error).message).toContain("jpeg-blob, crash: killed");
  });
});
