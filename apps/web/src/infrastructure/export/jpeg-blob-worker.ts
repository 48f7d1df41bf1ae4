// The small-JPEG worker: {job, task} in, {job, ok, value: blob} out; a message it cannot read answers {lost: true}.
import { z } from "zod";
import { serveJobs } from "../workers/worker-scope";
import { encodeBitmapJpeg, jpegBlobTaskSchema } from "./jpeg-blob-task";

serveJobs(z.object({ job: z.number(), task: jpegBlobTaskSchema }), async ({ task }) => {
  try {
    return { value: await encodeBitmapJpeg(task) };
  } finally {
    task.bitmap.close();
  }
});
