// The PSD worker: opens one file at a time off the page's thread and hands out the layers' pixels as PNG.
import type { PsdSource } from "@quilmora/application";
import { errorText, workerScope } from "../workers/worker-scope";
import { openPsdBytes, type RgbaImage } from "./psd-open";
import { failureOf, psdRequestSchema, type OpenedReply } from "./psd-protocol";

const scope = workerScope();
const sources = new Map<number, PsdSource>();
let nextSource = 1;

async function encodePng(image: RgbaImage): Promise<Blob> {
  const canvas = new OffscreenCanvas(image.width, image.height);
  const context = canvas.getContext("2d");
  if (!context) throw new Error("no 2d context");
  context.putImageData(new ImageData(new Uint8ClampedArray(image.data), image.width, image.height), 0, 0);
  return canvas.convertToBlob({ type: "image/png" });
}

scope.onmessage = async (event) => {
  const parsed = psdRequestSchema.safeParse(event.data);
  if (!parsed.success) {
    scope.postMessage({ lost: true, error: errorText(parsed.error) });
    return;
  }
  const request = parsed.data;
  try {
    switch (request.op) {
      case "open": {
        const bytes = new Uint8Array(await request.file.arrayBuffer());
        const source = openPsdBytes(bytes, request.name, encodePng);
        const id = nextSource++;
        sources.set(id, source);
        const value: OpenedReply = { source: id, doc: source.doc };
        scope.postMessage({ job: request.job, ok: true, value });
        return;
      }
      case "png": {
        const source = sources.get(request.source);
        const value = source ? await source.layerPng(request.ref) : null;
        scope.postMessage({ job: request.job, ok: true, value });
        return;
      }
      case "close": {
        await sources.get(request.source)?.close();
        sources.delete(request.source);
        scope.postMessage({ job: request.job, ok: true, value: null });
        return;
      }
      default:
        return exhaustive(request);
    }
  } catch (error) {
    scope.postMessage({ job: request.job, ok: false, error: failureOf(error) });
  }
};
scope.onmessageerror = () => scope.postMessage({ lost: true });

function exhaustive(value: never): never {
  throw new Error(`Unknown request ${JSON.stringify(value)}`);
}
