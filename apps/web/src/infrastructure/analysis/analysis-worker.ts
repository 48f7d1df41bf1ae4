// The analysis worker: {job, blob (the 512 preview), faces} in, {job, ok, value: PhotoLookResult | error} out;
// a message it cannot read answers {lost: true}. One face detector per worker, made on first use; a detector that
// could not be made fails every later search at once.
import type { FaceFinder, PhotoLookResult } from "@quilmora/application";
import { z } from "zod";
import { createFaceFinder } from "./face-finder";
import { lookAt } from "../photos/quick-look";
import { errorText, serveJobs } from "../workers/worker-scope";

const jobSchema = z.object({ job: z.number(), blob: z.instanceof(Blob), faces: z.boolean() });
let finder: Promise<FaceFinder<ImageBitmap>> | null = null;

async function analyse(blob: Blob, faces: boolean): Promise<PhotoLookResult> {
  const image = await createImageBitmap(blob);
  try {
    const analysis = lookAt(image);
    if (!analysis) throw new Error("trình duyệt không có OffscreenCanvas 2D trong worker");
    if (!faces) return { analysis };
    try {
      finder ??= createFaceFinder();
      return { analysis: { ...analysis, faces: await (await finder).find(image) } };
    } catch (error) {
      return { analysis, faceError: errorText(error) };
    }
  } finally {
    image.close();
  }
}

serveJobs(jobSchema, async ({ blob, faces }) => ({ value: await analyse(blob, faces) }));
