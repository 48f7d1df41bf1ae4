// The photo worker: {job, file} or {job, name, type, bytes} in, {job, ok, value | error} out; a message it cannot
// read answers {lost: true}.
import { z } from "zod";
import { processPhotoBytes, processPhotoFile } from "./process-photo";
import { errorText, workerScope } from "../workers/worker-scope";

const jobSchema = z.union([
  z.object({ job: z.number(), file: z.instanceof(Blob) }),
  z.object({ job: z.number(), name: z.string(), type: z.string(), bytes: z.instanceof(ArrayBuffer) }),
]);
const scope = workerScope();

scope.onmessage = async (event) => {
  const parsed = jobSchema.safeParse(event.data);
  if (!parsed.success) {
    scope.postMessage({ lost: true });
    return;
  }
  const { job } = parsed.data;
  try {
    const value =
      "file" in parsed.data ? await processPhotoFile(parsed.data.file) : await processPhotoBytes(parsed.data);
    scope.postMessage({ job, ok: true, value });
  } catch (error) {
    scope.postMessage({ job, ok: false, error: errorText(error) });
  }
};
scope.onmessageerror = () => scope.postMessage({ lost: true });
