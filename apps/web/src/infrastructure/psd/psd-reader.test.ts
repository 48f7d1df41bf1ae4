import { AppError } from "@quilmora/application";
import { describe, expect, it } from "vitest";
import { openPsdBytes } from "./psd-open";
import { failureOf } from "./psd-protocol";
import { WorkerPsdReader } from "./psd-reader";
import { pixelLayer, solidPixels, writePsd } from "./testing/psd-files";

/** Runs the worker's side in this thread: `hold` keeps opening requests unanswered. */
class FakeWorker {
  onmessage: ((event: MessageEvent) => void) | null = null;
  onerror: ((event: ErrorEvent) => void) | null = null;
  onmessageerror: (() => void) | null = null;
  terminated = false;
  hold = false;
  private readonly sources = new Map<number, ReturnType<typeof openPsdBytes>>();

  postMessage(request: { job: number; op: string; file?: Blob; name?: string; source?: number; ref?: number }) {
    void this.answer(request).then((reply) => {
      if (!this.terminated) this.onmessage?.({ data: reply } as MessageEvent);
    });
  }

  private async answer(request: {
    job: number;
    op: string;
    file?: Blob;
    name?: string;
    source?: number;
    ref?: number;
  }) {
    if (this.hold) return new Promise(() => undefined);
    try {
      if (request.op === "open") {
        const source = openPsdBytes(
          new Uint8Array(await request.file!.arrayBuffer()),
          request.name!,
          async () => new Blob(["png"]),
        );
        this.sources.set(request.job, source);
        return { job: request.job, ok: true, value: { source: request.job, doc: source.doc } };
      }
      if (request.op === "png") {
        return { job: request.job, ok: true, value: await this.sources.get(request.source!)!.layerPng(request.ref!) };
      }
      this.sources.delete(request.source!);
      return { job: request.job, ok: true, value: null };
    } catch (error) {
      return { job: request.job, ok: false, error: failureOf(error) };
    }
  }

  terminate() {
    this.terminated = true;
  }
}

const file = () =>
  new Blob([
    writePsd({
      width: 4,
      height: 4,
      children: [pixelLayer("p", { left: 0, top: 0, right: 4, bottom: 4 }, solidPixels(4, 4, [1, 2, 3, 255]))],
    }),
  ]);

function reader() {
  const workers: FakeWorker[] = [];
  const psd = new WorkerPsdReader(() => {
    const worker = new FakeWorker();
    workers.push(worker);
    return worker as unknown as Worker;
  });
  return { psd, workers };
}

describe("WorkerPsdReader", () => {
  it("starts its worker on the first file and reads layers through it", async () => {
    const { psd, workers } = reader();
    expect(workers).toHaveLength(0);
    const source = await psd.open(file(), "a.psd");
    expect(source.doc.layers[0]).toMatchObject({ name: "p", pixels: { flat: "#010203" } });
    await expect((await source.layerPng(0))!.text()).resolves.toBe("png");
    await source.close();
    await psd.open(file(), "b.psd");
    expect(workers).toHaveLength(1);
  });

  it("hands the worker's AppError over with its code and detail", async () => {
    const { psd } = reader();
    const failure = await psd.open(new Blob([new Uint8Array(0)]), "x.psd").catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(AppError);
    expect(failure).toMatchObject({ code: "QMR-215", detail: "x.psd: file rỗng" });
  });

  it("ends its worker and the read under way; the next file starts a new worker", async () => {
    const { psd, workers } = reader();
    await psd.open(file(), "a.psd");
    workers[0]!.hold = true;
    const reading = psd.open(file(), "b.psd");
    psd.end();
    await expect(reading).rejects.toMatchObject({ name: "AbortError" });
    expect(workers[0]!.terminated).toBe(true);
    await expect(psd.open(file(), "c.psd")).resolves.toBeDefined();
    expect(workers).toHaveLength(2);
  });

  it("replaces a worker that failed", async () => {
    const { psd, workers } = reader();
    await psd.open(file(), "a.psd");
    workers[0]!.hold = true;
    const reading = psd.open(file(), "b.psd");
    workers[0]!.onerror?.({ message: "script error", preventDefault: () => undefined } as ErrorEvent);
    await expect(reading).rejects.toThrow("script error");
    await expect(psd.open(file(), "c.psd")).resolves.toBeDefined();
    expect(workers).toHaveLength(2);
  });
});
