import type { AppError } from "@quilmora/application";

export const GLOBAL_ERRORS_MAX = 3;

/** The same failure (code and detail) is shown once; only the last three different ones are kept. */
export function addGlobalError(list: readonly AppError[], error: AppError): readonly AppError[] {
  if (list.some((shown) => shown.code === error.code && shown.detail === error.detail)) return list;
  return [...list, error].slice(-GLOBAL_ERRORS_MAX);
}

/** Browser noise and cancellations are not failures the user should see. */
export function ignoredFailure(failure: unknown): boolean {
  const message = failure instanceof Error ? failure.message : typeof failure === "string" ? failure : "";
  const name = failure instanceof Error ? failure.name : "";
  return (
    name === "AbortError" ||
    ["ResizeObserver", "AbortError", "ExportCancelled"].some((noise) => message.includes(noise))
  );
}
