// The small-JPEG worker: {job, task} in, {job, ok, value: blob} out; a message it cannot read answers {lost: true}.
import { z } from "zod";
import { errorText, workerScope } from "../workers/worker-scope";
import { encodeBitmapJpeg, jpegBlobTaskSchema } from "./jpeg-blob-task";

const jobSchema = z.object({ job: z.number(), task: jpegBlobTaskSchema });
const scope = workerScope();

scope.onmessage = async (event) => {
  const parsed = jobSchema.safeParse(event.data);
  if (!parsed.success) {
    scope.postMessage({ lost: true });
    return;
  }
  const { job, task } = parsed.data;
  try {
    scope.postMessage({ job, ok: true, value: await encodeBitmapJpeg(task) });
  } catch (error) {
    scope.postMessage({ job, ok: false, error: errorText(error) });
  } finally {
    task.bitmap.close();
  }
};
scope.onmessageerror = () => scope.postMessage({ lost: true });
