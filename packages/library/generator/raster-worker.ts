// Encodes one raster file on a worker thread: the rasters are independent, and the first build on a fresh
// machine makes all of them.
import { parentPort } from "node:worker_threads";
import { encodeJpeg, encodePng } from "./image-files";
import { samplePhoto, SAMPLE_SPECS, texture, TEXTURE_SPECS, waxSeal, washiTape } from "./rasters";

export type RasterJob =
  | { kind: "texture"; id: string }
  | { kind: "seal"; color: string; highlight: string }
  | { kind: "tape" }
  | { kind: "sample"; id: string };

export function renderJob(job: RasterJob): Uint8Array {
  switch (job.kind) {
    case "texture": {
      const spec = TEXTURE_SPECS.find((entry) => entry.id === job.id);
      if (!spec) throw new Error(`no texture ${job.id}`);
      const raster = texture(spec);
      return encodeJpeg(raster.pixels, raster.width, raster.height, 0.86);
    }
    case "seal": {
      const raster = waxSeal(job.color, job.highlight);
      return encodePng(raster.pixels, raster.width, raster.height);
    }
    case "tape": {
      const raster = washiTape();
      return encodePng(raster.pixels, raster.width, raster.height);
    }
    case "sample": {
      const spec = SAMPLE_SPECS.find((entry) => entry.id === job.id);
      if (!spec) throw new Error(`no sample ${job.id}`);
      const raster = samplePhoto(spec);
      return encodeJpeg(raster.pixels, raster.width, raster.height, 0.88, spec.capturedAt);
    }
    default:
      throw new Error(`unknown job ${JSON.stringify(job satisfies never)}`);
  }
}

parentPort?.on("message", (job: RasterJob) => {
  const bytes = renderJob(job);
  parentPort?.postMessage(bytes, [bytes.buffer as ArrayBuffer]);
});
