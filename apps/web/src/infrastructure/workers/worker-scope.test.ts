import { describe, expect, it } from "vitest";
import { z } from "zod";
import { serveJobs, type WorkerScope } from "./worker-scope";

function fakeScope() {
  const sent: { message: unknown; transfer: unknown }[] = [];
  const scope: WorkerScope = {
    onmessage: null,
    onmessageerror: null,
    postMessage: (message, transfer) => sent.push({ message, transfer }),
  };
  return { scope, sent };
}

describe("serveJobs", () => {
  const schema = z.object({ job: z.number(), n: z.number() });
  const buffer = new ArrayBuffer(4);

  it.each([
    ["an answer, its buffers moved", { job: 1, n: 2 }, { message: { job: 1, ok: true, value: 4 }, transfer: [buffer] }],
    ["a failure, named", { job: 2, n: -1 }, { message: { job: 2, ok: false, error: "negative" }, transfer: [] }],
    ["a message it cannot read", { job: "x" }, { message: { lost: true }, transfer: [] }],
  ])("answers %s", async (_case, data, answer) => {
    const { scope, sent } = fakeScope();
    serveJobs(
      schema,
      async ({ n }) => {
        if (n < 0) throw new Error("negative");
        return { value: n * 2, transfer: [buffer] };
      },
      scope,
    );
    scope.onmessage?.({ data });
    await expect.poll(() => sent, { timeout: 30_000 }).toEqual([answer]);
  });

  it("answers a message that could not be deserialised as lost", () => {
    const { scope, sent } = fakeScope();
    serveJobs(schema, () => ({ value: null }), scope);
    scope.onmessageerror?.({});
    expect(sent).toEqual([{ message: { lost: true }, transfer: [] }]);
  });
});
