/** What the report dialog starts with; every member optional. */
export interface BugReportOpen {
  /** The code of the error note the report was opened from. */
  readonly code?: string;
  /** That error's technical detail; it only joins the journal part. */
  readonly detail?: string;
  /** Text put into the description field. */
  readonly message?: string;
}

type Listener = (request: BugReportOpen) => void;

let listener: Listener | null = null;
let waiting: BugReportOpen | null = null;

/** Asks for the report dialog; before the host listens, the latest request waits for it. */
export function openBugReport(request: BugReportOpen = {}): void {
  if (listener) listener(request);
  else waiting = request;
}

export function onOpenBugReport(next: Listener): () => void {
  listener = next;
  const pending = waiting;
  waiting = null;
  if (pending) next(pending);
  return () => {
    if (listener === next) listener = null;
  };
}
