import { ERROR_CATALOG } from "./error-catalog";
import type { ErrorCode, ErrorInfo } from "./error-catalog";

/** The one error type that crosses layers on the page: a catalogued code plus technical detail for support. */
export class AppError extends Error {
  override readonly name: string = "AppError";
  readonly code: ErrorCode;
  /** Technical detail (file name, page number, the underlying message); possibly empty. */
  readonly detail: string;

  constructor(code: ErrorCode, detail = "", options?: { cause?: unknown }) {
    const { title } = ERROR_CATALOG[code];
    super(detail ? `${code}: ${title} (${detail})` : `${code}: ${title}`, options);
    this.code = code;
    this.detail = detail;
  }

  get info(): ErrorInfo {
    return ERROR_CATALOG[this.code];
  }
}
