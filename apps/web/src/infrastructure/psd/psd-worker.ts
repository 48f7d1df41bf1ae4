// The PSD worker: opens one file at a time off the page's thread and hands out the layers' pixels as PNG.
import { workerScope } from "../workers/worker-scope";
import { PsdJobs } from "./psd-jobs";
import type { RgbaImage } from "./psd-open";

/** The image's own pixels where they may back an ImageData: a copy would cost a whole layer more. */
const imageArray = ({ data }: RgbaImage): ImageDataArray =>
  data.buffer instanceof ArrayBuffer ? (data as ImageDataArray) : new Uint8ClampedArray(data);

async function encodePng(image: RgbaImage): Promise<Blob> {
  const canvas = new OffscreenCanvas(image.width, image.height);
  const context = canvas.getContext("2d");
  if (!context) throw new Error("no 2d context");
  context.putImageData(new ImageData(imageArray(image), image.width, image.height), 0, 0);
  try {
    return await canvas.convertToBlob({ type: "image/png" });
  } finally {
    // Drops the canvas's pixels now rather than when the collector gets to it.
    canvas.width = 0;
    canvas.height = 0;
  }
}

const scope = workerScope();
const jobs = new PsdJobs(encodePng);

scope.onmessage = async (event) => scope.postMessage(await jobs.handle(event.data));
scope.onmessageerror = () => scope.postMessage({ lost: true });
