// Sends a band's bytes to the shell's band route off the page's main thread: {job, task: {path, buffer, offset,
// length}} in, with the buffer transferred; {job, ok: true, value: {status, text}} out, status 0 when the shell
// could not be reached. A message it cannot read answers {lost: true}.
import { z } from "zod";
import { serveJobs } from "../workers/worker-scope";

const jobSchema = z.object({
  job: z.number(),
  task: z.object({
    path: z.string().startsWith("/__desktop/export/band?"),
    buffer: z.instanceof(ArrayBuffer),
    offset: z.number().int().nonnegative(),
    length: z.number().int().nonnegative(),
  }),
});

serveJobs(jobSchema, async ({ task }) => {
  // A blob body, as on the main thread: a DevTools client watching the network never gets it as text.
  const body = new Blob([new Uint8Array(task.buffer, task.offset, task.length)]);
  const value = await fetch(task.path, { method: "POST", credentials: "same-origin", body }).then(
    async (response) => ({ status: response.status, text: await response.text().catch(() => "") }),
    () => ({ status: 0, text: "" }),
  );
  return { value };
});
