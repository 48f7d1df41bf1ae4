// What the PSD worker does with each request; kept apart from the worker's global scope so it runs anywhere.
import { checkPsdFile, checkPsdHeader, PSD_HEADER_BYTES, type PsdSource } from "@quilmora/application";
import type { z } from "zod";
import { openPsdBytes, type PngEncoder } from "./psd-open";
import { failureOf, psdRequestSchema, type OpenedReply, type PsdReply } from "./psd-protocol";

export class PsdJobs {
  private readonly sources = new Map<number, PsdSource>();
  private nextSource = 1;

  constructor(private readonly encodePng: PngEncoder) {}

  /** The reply to one message, or `lost` for a message that is not a request. */
  async handle(data: unknown): Promise<PsdReply | { readonly lost: true; readonly error: string }> {
    const parsed = psdRequestSchema.safeParse(data);
    if (!parsed.success) return { lost: true, error: parsed.error.message };
    const request = parsed.data;
    try {
      return { job: request.job, ok: true, value: await this.run(request) };
    } catch (error) {
      return { job: request.job, ok: false, error: failureOf(error) };
    }
  }

  private async run(request: z.output<typeof psdRequestSchema>): Promise<unknown> {
    switch (request.op) {
      case "open": {
        const { file, name } = request;
        // Judged by its header before a large file is read into memory at all.
        const head = new Uint8Array(await file.slice(0, PSD_HEADER_BYTES).arrayBuffer());
        checkPsdHeader(name, head, checkPsdFile({ name, size: file.size }, head.subarray(0, 6)));
        const source = openPsdBytes(new Uint8Array(await file.arrayBuffer()), name, this.encodePng);
        const id = this.nextSource++;
        this.sources.set(id, source);
        return { source: id, doc: source.doc } satisfies OpenedReply;
      }
      case "png": {
        const source = this.sources.get(request.source);
        return source ? await source.layerPng(request.ref) : null;
      }
      case "close": {
        await this.sources.get(request.source)?.close();
        this.sources.delete(request.source);
        return null;
      }
      default:
        return exhaustive(request);
    }
  }
}

function exhaustive(value: never): never {
  throw new Error(`Unknown request ${JSON.stringify(value)}`);
}
