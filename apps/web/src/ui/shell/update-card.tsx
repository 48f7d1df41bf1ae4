import { updateNotes, updatePercent, updateVisible } from "@quilmora/application";
import { getLang, t } from "@quilmora/i18n";
import { useState } from "react";
import { AnimatedIcon } from "../kit/animated-icon";
import { appError, ErrorNote } from "../error-note";
import { Download, UpdateIcon } from "../kit/icons";
import { Spinner } from "../kit/spinner";
import { useAppUpdate } from "./use-app-update";
import { setUpdateDismissed, useUpdateDismissed } from "./update-dismissed";

export interface UpdateCardProps {
  /** Collapsed until the user opens it, so it does not cover the page being laid out. */
  readonly startCollapsed?: boolean;
}

/** Offers the shell's new version, follows its download and restarts into it once the work is saved. */
export function UpdateCard({ startCollapsed = false }: UpdateCardProps) {
  const { supported, status, error, applying, updateNow, retry } = useAppUpdate();
  const dismissed = useUpdateDismissed();
  const [opened, setOpened] = useState(false);
  if (!supported || !status || !updateVisible(status) || !status.latest) return null;

  const latest = status.latest;
  const v = latest.version;
  const downloading = status.state === "downloading";
  const busy = downloading || applying;
  const shownError = error ?? (status.state === "error" ? appError("QMR-220", status.error ?? "") : null);
  const collapsed = !busy && !shownError && (dismissed === v || (startCollapsed && !opened));

  if (collapsed) {
    return (
      <button
        type="button"
        className="update-pill"
        aria-label={t("Có bản Quilmora mới {v}, bấm để xem", { v })}
        onClick={() => {
          setUpdateDismissed(null);
          setOpened(true);
        }}
      >
        <UpdateIcon aria-hidden="true" size={16} className="ic" />
        {t("Có bản mới")}
      </button>
    );
  }

  const percent = updatePercent(status.progress);
  const spoken = shownError
    ? ""
    : applying
      ? t("Đang lưu rồi khởi động lại Quilmora…")
      : downloading
        ? t("Đang tải bản {v}: {n}%", { v, n: percent })
        : status.state === "ready"
          ? t("Đã tải xong bản {v}", { v })
          : t("Có bản Quilmora mới {v}", { v });
  const notes = updateNotes(latest, getLang());
  const mainLabel = status.manual
    ? t("Tải bản mới")
    : status.state === "ready"
      ? t("Khởi động lại để cập nhật")
      : t("Cập nhật ngay");

  return (
    <section className="update-card" aria-label={t("Bản Quilmora mới")}>
      <p className="sr-only" role="status" aria-live="polite">
        {spoken}
      </p>
      <header className="update-card-head">
        {downloading ? (
          <AnimatedIcon name="export" size={20} />
        ) : (
          <UpdateIcon aria-hidden="true" size={20} className="ic ic-filled" />
        )}
        <strong>{t("Có bản mới")}</strong>
        <span className="update-card-version">{v}</span>
      </header>
      {!busy && notes.length > 0 ? (
        <div className="update-card-notes">
          <p>{t("Có gì mới")}</p>
          <ul>
            {notes.map((line, index) => (
              <li key={index}>{line}</li>
            ))}
          </ul>
        </div>
      ) : null}
      {downloading && !applying ? (
        <div className="update-card-progress">
          <span>{t("Đang tải bản {v}", { v })}</span>
          <progress max={100} value={percent} aria-label={t("Tiến độ tải")} />
          <span>{percent}%</span>
        </div>
      ) : null}
      {applying ? <Spinner label={t("Đang lưu rồi khởi động lại…")} /> : null}
      {shownError ? (
        <ErrorNote
          error={shownError}
          action={
            <button type="button" className="btn btn-small" onClick={() => void retry()}>
              {t("Thử lại")}
            </button>
          }
        />
      ) : null}
      {!busy && !shownError ? (
        <footer className="update-card-actions">
          <button type="button" className="btn btn-primary" onClick={() => void updateNow()}>
            {status.manual ? <Download aria-hidden="true" size={16} className="ic" /> : null}
            {mainLabel}
          </button>
          <button
            type="button"
            className="btn-link"
            onClick={() => {
              setUpdateDismissed(v);
              setOpened(false);
            }}
          >
            {t("Để sau")}
          </button>
        </footer>
      ) : null}
    </section>
  );
}
