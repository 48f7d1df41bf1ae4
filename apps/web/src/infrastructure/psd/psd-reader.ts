// The page's side of the PSD worker. The worker, with the large PSD parser inside, starts on the first file
// opened and lives until `end`, which also ends any read under way.
import type { PsdReader, PsdSource } from "@quilmora/application";
import { z } from "zod";
import { errorOf, openedReplySchema, psdReplySchema, type PsdRequest } from "./psd-protocol";

type Pending = { resolve: (value: unknown) => void; reject: (error: unknown) => void };
type Request = PsdRequest extends infer R ? (R extends unknown ? Omit<R, "job"> : never) : never;

const stoppedError = () => Object.assign(new Error("Đã dừng đọc file PSD"), { name: "AbortError" });

export class WorkerPsdReader implements PsdReader {
  private worker: Worker | null = null;
  private readonly pending = new Map<number, Pending>();
  private nextJob = 1;

  constructor(private readonly create: () => Worker) {}

  async open(file: Blob, name: string): Promise<PsdSource> {
    const worker = this.started();
    const { source, doc } = openedReplySchema.parse(await this.call(worker, { op: "open", file, name }));
    return {
      doc,
      layerPng: async (ref) => {
        const value = await this.call(worker, { op: "png", source, ref });
        return z.instanceof(Blob).nullable().parse(value);
      },
      close: async () => {
        // A stopped worker took the file's memory with it.
        if (this.worker !== worker) return;
        await this.call(worker, { op: "close", source }).catch(() => undefined);
      },
    };
  }

  /** Ends the worker: reads under way fail, and the next `open` starts a new one. */
  end(): void {
    const worker = this.worker;
    if (!worker) return;
    this.worker = null;
    worker.terminate();
    this.failAll(stoppedError());
  }

  private started(): Worker {
    if (this.worker) return this.worker;
    const worker = this.create();
    worker.onmessage = (event: MessageEvent) => this.receive(event.data);
    worker.onerror = (event) => {
      event.preventDefault();
      this.fail(worker, new Error(event.message || "PSD worker failed"));
    };
    worker.onmessageerror = () => this.fail(worker, new Error("PSD worker message could not be read"));
    this.worker = worker;
    return worker;
  }

  /** A broken worker is replaced at the next open; what it was doing fails. */
  private fail(worker: Worker, error: Error): void {
    if (this.worker !== worker) return;
    this.worker = null;
    worker.terminate();
    this.failAll(error);
  }

  private failAll(error: Error): void {
    const pending = [...this.pending.values()];
    this.pending.clear();
    for (const job of pending) job.reject(error);
  }

  private call(worker: Worker, request: Request): Promise<unknown> {
    if (this.worker !== worker) return Promise.reject(stoppedError());
    const job = this.nextJob++;
    return new Promise((resolve, reject) => {
      this.pending.set(job, { resolve, reject });
      worker.postMessage({ ...request, job });
    });
  }

  private receive(data: unknown): void {
    const reply = psdReplySchema.safeParse(data);
    if (!reply.success) return;
    const message = reply.data;
    if ("lost" in message) {
      if (this.worker) this.fail(this.worker, new Error(`PSD worker lost a message ${message.error ?? ""}`.trim()));
      return;
    }
    const job = this.pending.get(message.job);
    if (!job) return;
    this.pending.delete(message.job);
    if (message.ok) job.resolve(message.value);
    else job.reject(errorOf(message.error));
  }
}

/** The reader over the bundled worker script. */
export function createPsdReader(): WorkerPsdReader {
  return new WorkerPsdReader(
    () => new Worker(new URL("./psd-worker.ts", import.meta.url), { type: "module", name: "psd-worker" }),
  );
}
