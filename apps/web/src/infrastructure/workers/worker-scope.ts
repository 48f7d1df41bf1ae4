/** What a worker script uses of its global scope; the page's type library describes a window instead. */
export interface WorkerScope {
  onmessage: ((event: { readonly data: unknown }) => void) | null;
  onmessageerror: ((event: unknown) => void) | null;
  postMessage(message: unknown): void;
}

export function workerScope(): WorkerScope {
  return globalThis as unknown as WorkerScope;
}

export function errorText(error: unknown): string {
  if (error instanceof Error) return error.message || error.name;
  return String(error);
}
