import type { ErrorCode } from "./error-catalog";

/** The code for a web-service status; other statuses are the caller's to decide. */
export function httpErrorCode(status: number): ErrorCode | null {
  if (status === 0) return "QMR-501";
  if (status === 401) return "QMR-502";
  if (status >= 500) return "QMR-503";
  return null;
}
