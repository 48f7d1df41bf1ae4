import type { z } from "zod";

/** What a worker script uses of its global scope; the page's type library describes a window instead. */
export interface WorkerScope {
  onmessage: ((event: { readonly data: unknown }) => void) | null;
  onmessageerror: ((event: unknown) => void) | null;
  postMessage(message: unknown, transfer?: Transferable[]): void;
}

export function workerScope(): WorkerScope {
  return globalThis as unknown as WorkerScope;
}

export function errorText(error: unknown): string {
  if (error instanceof Error) return error.message || error.name;
  return String(error);
}

/** What a job's work answers: its value, and the buffers or bitmaps moved with it rather than copied. */
export interface JobAnswer {
  readonly value: unknown;
  readonly transfer?: readonly Transferable[];
}

/**
 * Serves the jobs a worker is sent, one answer each: {job, ok: true, value} when the work answers, {job, ok: false,
 * error} when it throws, and {lost: true} for a message the schema refuses or that cannot be read.
 */
export function serveJobs<J extends { readonly job: number }>(
  schema: z.ZodType<J>,
  work: (message: J) => JobAnswer | Promise<JobAnswer>,
  scope: WorkerScope = workerScope(),
): void {
  scope.onmessage = async (event) => {
    const parsed = schema.safeParse(event.data);
    if (!parsed.success) {
      scope.postMessage({ lost: true }, []);
      return;
    }
    const { job } = parsed.data;
    try {
      const { value, transfer = [] } = await work(parsed.data);
      scope.postMessage({ job, ok: true, value }, [...transfer]);
    } catch (error) {
      scope.postMessage({ job, ok: false, error: errorText(error) }, []);
    }
  };
  scope.onmessageerror = () => scope.postMessage({ lost: true }, []);
}
