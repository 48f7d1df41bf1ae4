import { t } from "@quilmora/i18n";
import { AnimatedIcon } from "../kit/animated-icon";
import { useServices } from "../app-context";
import { ErrorNote } from "../error-note";
import { progressView } from "./export-defaults";
import type { JobState } from "./export-job";
import { savedDownloadText } from "./saved-download";

export interface ExportActionsProps {
  readonly job: JobState;
  /** The main button's text. */
  readonly label: string;
  readonly disabled: boolean;
  /** Also "Thử lại" after a failure. */
  readonly onStart: () => void;
  readonly onCancel: () => void;
  /** The remaining-time line while busy; empty without an estimate. */
  readonly eta?: string;
}

/** What the last run left, if anything is shown for it. */
function Result({ job }: { job: JobState }) {
  const { isDesktop } = useServices();
  switch (job.kind) {
    case "idle":
    case "busy":
    case "error":
      return null;
    case "done":
      return (
        <p className="export-result" role="status">
          <AnimatedIcon name="done" />
          {job.toFolder
            ? t('Đã lưu bản in vào thư mục "{file}".', { file: job.file })
            : savedDownloadText(job.file, isDesktop)}
        </p>
      );
    case "stopped":
      return (
        <p className="export-result" role="status">
          {t('Đã dừng. Các tấm đã xong vẫn còn trong thư mục "{file}".', { file: job.folder })}
        </p>
      );
    default: {
      const unknown: never = job;
      return unknown;
    }
  }
}

/** The bottom of the settings column: the main button, or the progress of the running export, and the result. */
export function ExportActions({ job, label, disabled, onStart, onCancel, eta = "" }: ExportActionsProps) {
  if (job.kind === "busy") {
    const { sheet, percent } = progressView(job.done, job.total);
    return (
      <div className="export-actions" aria-live="polite">
        <div className="export-progress" role="status">
          <span className="export-progress-text">
            <AnimatedIcon name="export" />
            {t("Đang dựng tấm {done} trên {total}", { done: sheet, total: job.total })}
          </span>
          <span className="export-percent">{percent} %</span>
        </div>
        <progress value={percent} max={100} aria-label={t("Tiến độ xuất file")} />
        {eta ? <p className="export-eta muted">{eta}</p> : null}
        <button type="button" className="btn" onClick={onCancel}>
          {t("Huỷ")}
        </button>
      </div>
    );
  }
  return (
    <div className="export-actions">
      {job.kind === "error" ? (
        <ErrorNote
          error={job.error}
          action={
            <button type="button" className="btn btn-small" disabled={disabled} onClick={onStart}>
              {t("Thử lại")}
            </button>
          }
        />
      ) : null}
      <button type="button" className="btn btn-primary export-main" disabled={disabled} onClick={onStart}>
        {label}
      </button>
      <Result job={job} />
    </div>
  );
}
