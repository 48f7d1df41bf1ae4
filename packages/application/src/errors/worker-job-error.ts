import { AppError } from "./app-error";
import type { ErrorCode } from "./error-catalog";

/** How a worker failed a job: it died, it did not answer in time, or a message could not be read. */
export type WorkerFailReason = "crash" | "timeout" | "message";

export interface WorkerFailure {
  readonly reason: WorkerFailReason;
  /** How many times the job was retried before this failure. */
  readonly attempts: number;
  /** Technical text for the error's detail. */
  readonly detail: string;
}

/** A job that a worker pool gave up on; callers may catch it to retry by themselves. */
export class WorkerJobError extends AppError {
  override readonly name: string = "WorkerJobError";
  readonly reason: WorkerFailReason;
  /** The job's input was transferred to the worker: a retry must build it again. */
  readonly inputLost: boolean;

  constructor(code: ErrorCode, reason: WorkerFailReason, inputLost: boolean, detail: string) {
    super(code, detail);
    this.reason = reason;
    this.inputLost = inputLost;
  }
}
