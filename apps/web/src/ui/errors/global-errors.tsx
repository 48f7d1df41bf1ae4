import { toAppError, type AppError } from "@quilmora/application";
import { useEffect, useState } from "react";
import { ErrorNote } from "../error-note";
import { addGlobalError, ignoredFailure } from "./global-error-list";

/** Shows the failures that nothing else handled. */
export function GlobalErrors() {
  const [errors, setErrors] = useState<readonly AppError[]>([]);

  useEffect(() => {
    const take = (failure: unknown) => {
      if (ignoredFailure(failure)) return;
      const error = toAppError(failure, "QMR-902");
      console.error(`[${error.code}]`, error.message);
      // Never while a screen is being drawn.
      setTimeout(() => setErrors((list) => addGlobalError(list, error)), 0);
    };
    const onRejection = (event: PromiseRejectionEvent) => take(event.reason);
    const onError = (event: ErrorEvent) => take(event.error ?? event.message);
    window.addEventListener("unhandledrejection", onRejection);
    window.addEventListener("error", onError);
    return () => {
      window.removeEventListener("unhandledrejection", onRejection);
      window.removeEventListener("error", onError);
    };
  }, []);

  return (
    <div className="global-errors" aria-live="assertive">
      {errors.map((error) => (
        <ErrorNote
          key={`${error.code}|${error.detail}`}
          error={error}
          onClose={() => setErrors((list) => list.filter((shown) => shown !== error))}
        />
      ))}
    </div>
  );
}
