// The photo worker: {job, file} or {job, name, type, bytes} in, {job, ok, value | error} out; a message it cannot
// read answers {lost: true}.
import { z } from "zod";
import { processPhotoBytes, processPhotoFile } from "./process-photo";
import { serveJobs } from "../workers/worker-scope";

const jobSchema = z.union([
  z.object({ job: z.number(), file: z.instanceof(Blob) }),
  z.object({ job: z.number(), name: z.string(), type: z.string(), bytes: z.instanceof(ArrayBuffer) }),
]);

serveJobs(jobSchema, async (message) => ({
  value: "file" in message ? await processPhotoFile(message.file) : await processPhotoBytes(message),
}));
