import { AppError } from "@quilmora/application";
import type { BugStatus } from "@quilmora/domain";

export const BUG_STATUS_MARKS: Readonly<Record<BugStatus, readonly [label: string, tone: string]>> = {
  new: ["Mới", "warn"],
  doing: ["Đang xử lý", "plain"],
  done: ["Xong", "good"],
};

export function BugStatusMark({ status }: { readonly status: BugStatus }) {
  const [label, tone] = BUG_STATUS_MARKS[status];
  return <span className={`admin-mark admin-mark-${tone}`}>{label}</span>;
}

/** A failed read shows its own code, or "QMR-503" when it came without one. */
export const readFailure = (error: unknown): AppError =>
  error instanceof AppError ? error : new AppError("QMR-503", error instanceof Error ? error.message : "");
