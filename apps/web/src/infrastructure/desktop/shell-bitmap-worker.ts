// Fetches an original's decoded pixels from the shell and makes the bitmap off the page's main thread:
// {job, task: {path, space}} in, {job, ok: true, value: {bitmap} with the bitmap transferred, or {reason}} out;
// a message it cannot read answers {lost: true}.
import { z } from "zod";
import { serveJobs } from "../workers/worker-scope";
import { fetchDecodedBitmap } from "./decoded-pixels";

const jobSchema = z.object({
  job: z.number(),
  task: z.object({ path: z.string().startsWith("/__desktop/photos/decoded?"), space: z.enum(["srgb", "display-p3"]) }),
});

serveJobs(jobSchema, async ({ task }) => {
  const outcome = await fetchDecodedBitmap(fetch, task.path, task.space);
  return typeof outcome === "string"
    ? { value: { reason: outcome } }
    : { value: { bitmap: outcome }, transfer: [outcome] };
});
