// The PSD worker: opens one file at a time off the page's thread and hands out the layers' pixels as PNG.
import { workerScope } from "../workers/worker-scope";
import { PsdJobs } from "./psd-jobs";
import type { RgbaImage } from "./psd-open";

async function encodePng(image: RgbaImage): Promise<Blob> {
  const canvas = new OffscreenCanvas(image.width, image.height);
  const context = canvas.getContext("2d");
  if (!context) throw new Error("no 2d context");
  context.putImageData(new ImageData(new Uint8ClampedArray(image.data), image.width, image.height), 0, 0);
  return canvas.convertToBlob({ type: "image/png" });
}

const scope = workerScope();
const jobs = new PsdJobs(encodePng);

scope.onmessage = async (event) => scope.postMessage(await jobs.handle(event.data));
scope.onmessageerror = () => scope.postMessage({ lost: true });
