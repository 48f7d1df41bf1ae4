// Fetches an original's decoded pixels from the shell and makes the bitmap off the page's main thread:
// {job, task: {path, space}} in, {job, ok: true, value: {bitmap} with the bitmap transferred, or {reason}} out;
// a message it cannot read answers {lost: true}.
import { z } from "zod";
import { workerScope } from "../workers/worker-scope";
import { fetchDecodedBitmap } from "./decoded-pixels";

const jobSchema = z.object({
  job: z.number(),
  task: z.object({ path: z.string().startsWith("/__desktop/photos/decoded?"), space: z.enum(["srgb", "display-p3"]) }),
});
const scope = workerScope() as ReturnType<typeof workerScope> & {
  postMessage(message: unknown, transfer: Transferable[]): void;
};

scope.onmessage = (event) => {
  const parsed = jobSchema.safeParse(event.data);
  if (!parsed.success) {
    scope.postMessage({ lost: true }, []);
    return;
  }
  const { job, task } = parsed.data;
  void fetchDecodedBitmap(fetch, task.path, task.space).then((outcome) => {
    if (typeof outcome === "string") scope.postMessage({ job, ok: true, value: { reason: outcome } }, []);
    else scope.postMessage({ job, ok: true, value: { bitmap: outcome } }, [outcome]);
  });
};
scope.onmessageerror = () => scope.postMessage({ lost: true }, []);
