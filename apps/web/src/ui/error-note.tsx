import { AppError, type ErrorCode } from "@quilmora/application";
import { t } from "@quilmora/i18n";
import { useEffect, useState, type ReactNode } from "react";
import { useOptionalServices } from "./app-context";
import { IconButton } from "./kit/icon-button";
import { BugIcon, Close, CopyIcon, ErrorIcon, WarnIcon } from "./kit/icons";
import { openBugReport } from "./reliability/open-bug-report";

export { ERROR_CATALOG } from "@quilmora/application";

export function appError(code: ErrorCode, detail = ""): AppError {
  return new AppError(code, detail);
}

export interface ErrorNoteProps {
  readonly error: AppError;
  readonly tone?: "err" | "warn";
  readonly action?: ReactNode;
  readonly onClose?: () => void;
  /** Hides the report button, for notes shown inside the bug-report dialog itself. */
  readonly noReport?: boolean;
  /** Translated texts in place of the catalogue's, for a cause its code's entry does not name. */
  readonly texts?: { readonly title: string; readonly hint: string };
}

const COPIED_MS = 1500;

/** Codes already counted in this page's life: which errors users meet, not how often one note redraws. */
const countedCodes = new Set<string>();

/** What support needs, line by line: code and Vietnamese title, the detail, the page's path, the time. */
export function errorCopyText(error: AppError, path: string, now: Date): string {
  return [`${error.code}: ${error.info.title}`, ...(error.detail ? [error.detail] : []), path, now.toISOString()].join(
    "\n",
  );
}

/** The one box in which a failure is shown anywhere in the application. */
export function ErrorNote({ error, tone = "err", action, onClose, noReport = false, texts }: ErrorNoteProps) {
  const [copied, setCopied] = useState(false);
  const metrics = useOptionalServices()?.metrics;
  useEffect(() => {
    if (!metrics || countedCodes.has(error.code)) return;
    countedCodes.add(error.code);
    metrics.track("error_shown", { code: error.code });
  }, [metrics, error.code]);
  useEffect(() => {
    if (!copied) return;
    const timer = setTimeout(() => setCopied(false), COPIED_MS);
    return () => clearTimeout(timer);
  }, [copied]);

  const copy = () => {
    const clipboard = globalThis.navigator?.clipboard;
    if (!clipboard) return;
    clipboard
      .writeText(errorCopyText(error, globalThis.location.pathname, new Date()))
      .then(() => setCopied(true))
      .catch(() => undefined);
  };

  const Icon = tone === "warn" ? WarnIcon : ErrorIcon;
  return (
    <section className={`error-note tone-${tone}`} role={tone === "err" ? "alert" : "status"}>
      <header className="error-note-head">
        <Icon aria-hidden="true" size={20} className="ic ic-filled" />
        <strong className="error-note-title">{texts?.title ?? t(error.info.title)}</strong>
        {onClose ? <IconButton icon={Close} label={t("Đóng")} size="sm" onClick={onClose} /> : null}
      </header>
      <p className="error-note-hint">{texts?.hint ?? t(error.info.hint)}</p>
      <footer className="error-note-foot">
        <span className="error-note-code">
          {t("Mã lỗi")} <strong>{error.code}</strong>
        </span>
        <IconButton icon={CopyIcon} label={t("Chép mã lỗi")} size="sm" onClick={copy}>
          {copied ? t("Đã chép") : t("Chép mã lỗi")}
        </IconButton>
        {error.detail ? (
          <details className="error-note-detail">
            <summary>{t("Chi tiết")}</summary>
            <code>{error.detail}</code>
          </details>
        ) : null}
        {action}
        {noReport ? null : (
          <IconButton
            icon={BugIcon}
            label={t("Báo lỗi")}
            size="sm"
            onClick={() => openBugReport({ code: error.code, detail: error.detail })}
          >
            {t("Báo lỗi")}
          </IconButton>
        )}
      </footer>
    </section>
  );
}
