// The photo worker: {job, file} in, {job, ok, value | error} out; a message it cannot read answers {lost: true}.
import { z } from "zod";
import { processPhotoFile } from "./photos/process-photo";
import { errorText, workerScope } from "./workers/worker-scope";

const jobSchema = z.object({ job: z.number(), file: z.instanceof(Blob) });
const scope = workerScope();

scope.onmessage = async (event) => {
  const parsed = jobSchema.safeParse(event.data);
  if (!parsed.success) {
    scope.postMessage({ lost: true });
    return;
  }
  const { job, file } = parsed.data;
  try {
    scope.postMessage({ job, ok: true, value: await processPhotoFile(file) });
  } catch (error) {
    scope.postMessage({ job, ok: false, error: errorText(error) });
  }
};
scope.onmessageerror = () => scope.postMessage({ lost: true });
