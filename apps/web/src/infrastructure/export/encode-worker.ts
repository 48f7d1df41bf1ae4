// The band compression worker: {job, task} in, {job, ok, value: blocks} out with the blocks' buffers transferred;
// a message it cannot read answers {lost: true}.
import { z } from "zod";
import { errorText, workerScope } from "../workers/worker-scope";
import { buffersOf, encodeEncodeTask, encodeTaskSchema } from "./encode-tasks";

const jobSchema = z.object({ job: z.number(), task: encodeTaskSchema });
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
  try {
    const blocks = encodeEncodeTask(task);
    scope.postMessage({ job, ok: true, value: blocks }, buffersOf(blocks));
  } catch (error) {
    scope.postMessage({ job, ok: false, error: errorText(error) }, []);
  }
};
scope.onmessageerror = () => scope.postMessage({ lost: true }, []);
