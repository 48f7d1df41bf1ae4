import { AppError } from "./app-error";
import type { ErrorCode } from "./error-catalog";

const has = (text: string, pattern: RegExp): boolean => pattern.test(text);

/**
 * Turns any thrown value into an AppError, recognising the usual browser failures; anything unrecognised gets
 * `fallback`. The fallback's area (its first digit) picks between the photo and the album variants of a code.
 */
export function toAppError(error: unknown, fallback: ErrorCode, detail = ""): AppError {
  if (error instanceof AppError) return error;

  const name = nameOf(error);
  const message = isErrorObject(error) ? error.message : typeof error === "string" ? error : "";
  const fullDetail = [detail, message].filter((part) => part !== "").join(" · ");
  const photoArea = fallback.charAt(4) === "2";

  const code = ((): ErrorCode => {
    if (name === "QuotaExceededError" || has(message, /quota/i)) return photoArea ? "QMR-204" : "QMR-301";
    if (name === "SecurityError" || (name === "InvalidStateError" && has(message, /indexeddb|database/i))) {
      return "QMR-103";
    }
    if (name === "EncodingError" || has(message, /decode|corrupt|invalid image/i)) return "QMR-202";
    if (error instanceof RangeError || has(message, /out of memory|allocation|too large|exceeds the maximum/i)) {
      return photoArea ? "QMR-203" : "QMR-402";
    }
    if (error instanceof TypeError && has(message, /fetch|network/i)) return "QMR-501";
    if (name === "ZodError") return "QMR-102";
    return fallback;
  })();

  return new AppError(code, fullDetail, { cause: error });
}

function nameOf(error: unknown): string {
  if (typeof error !== "object" || error === null || !("name" in error)) return "";
  const { name } = error as { name: unknown };
  return typeof name === "string" ? name : "";
}

function isErrorObject(error: unknown): error is Error {
  return error instanceof Error || (typeof DOMException !== "undefined" && error instanceof DOMException);
}
