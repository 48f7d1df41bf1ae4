import { AppError } from "@quilmora/application";
import { describe, expect, it } from "vitest";
import { PsdJobs } from "./psd-jobs";
import { WorkerPsdReader } from "./psd-reader";
import { pixelLayer, solidPixels, writePsd } from "./testing/psd-files";

/** Runs the worker's jobs in this thread: `hold` keeps requests unanswered. */
class FakeWorker {
  onmessage: ((event: MessageEvent) => void) | null = null;
  onerror: ((event: ErrorEvent) => void) | null = null;
  onmessageerror: (() => void) | null = null;
  terminated = false;
  hold = false;
  private readonly jobs = new PsdJobs(async () => new Blob(["png"]));

  postMessage(request: unknown) {
    if (this.hold) return;
    void this.jobs.handle(request).then((reply) => {
      if (!this.terminated) this.onmessage?.({ data: reply } as MessageEvent);
    });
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

  it("refuses a file by its header without reading the rest", async () => {
    const { psd } = reader();
    const head = new Uint8Array(26);
    head.set([0x38, 0x42, 0x50, 0x53, 0, 1]);
    head[25] = 4;
    const file = new Blob([head, new Uint8Array(64)]);
    file.arrayBuffer = () => Promise.reject(new Error("the whole file was read"));
    await expect(psd.open(file, "cmyk.psd")).rejects.toMatchObject({
      code: "QMR-215",
      detail: "cmyk.psd: chế độ màu CMYK, hãy lưu lại ở chế độ RGB",
    });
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
