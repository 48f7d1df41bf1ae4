// The band compression worker: {job, task} in, {job, ok, value: blocks} out with the blocks' buffers transferred;
// a message it cannot read answers {lost: true}.
import { z } from "zod";
import { serveJobs } from "../workers/worker-scope";
import { buffersOf, encodeEncodeTask, encodeTaskSchema } from "./encode-tasks";

serveJobs(z.object({ job: z.number(), task: encodeTaskSchema }), ({ task }) => {
  const blocks = encodeEncodeTask(task);
  return { value: blocks, transfer: buffersOf(blocks) };
});
