import type { VarsheenImportProgress, VarsheenImportResult, VarsheenRun } from "@quilmora/application";
import type { VarsheenSource } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import type { ReactNode } from "react";
import { appError, ErrorNote } from "../error-note";
import { IconButton } from "../kit/icon-button";
import { RetryIcon, StopIcon } from "../kit/icons";
import { ConnectVarsheenButton, Note, useHerePath } from "./connect";
import "./varsheen.css";

/** Failed file names named in the error detail before "…". */
const FAILED_NAMED = 8;

/** What the user can fix when photos come without any address, by where the partner album keeps its files. */
export function unreachableHint(source: VarsheenSource | undefined): string {
  switch (source) {
    case "google_drive":
      return t(
        'thư mục Google Drive của album chưa chia sẻ công khai. Mở Google Drive, chia sẻ thư mục ở chế độ "Bất kỳ ai có đường liên kết", rồi bấm "Lấy lại"',
      );
    case "tunnel":
      return t(
        'album lấy ảnh từ máy tính mà Varsheen Agent đang tắt. Mở Varsheen Agent trên máy chứa ảnh, rồi bấm "Lấy lại"',
      );
    default:
      return t(
        'thư mục Google Drive chưa chia sẻ công khai (hãy để chế độ "Bất kỳ ai có đường liên kết"), hoặc Varsheen Agent trên máy chứa ảnh đang tắt. Sửa xong bấm "Lấy lại"',
      );
  }
}

/** The return address of a connect made from a failed import: the photos page resumes from these keys. */
export function resumePath(pathname: string, run: VarsheenRun): string {
  const source = run.source === "google_drive" || run.source === "tunnel" ? `&nguon=${run.source}` : "";
  return `${pathname}?varsheen=${encodeURIComponent(run.albumId)}&lay=${run.pick}${source}`;
}

export function importSuccessText(downloaded: number, edited: number, original: number, cancelled: boolean): string {
  if (cancelled) return t("Đã dừng. {n} ảnh đã lấy từ Varsheen vẫn ở trong album.", { n: downloaded });
  const parts = [
    edited > 0 ? t("{n} bản đã chỉnh", { n: edited }) : "",
    original > 0 ? t("{n} bản gốc", { n: original }) : "",
  ].filter((part) => part !== "");
  const head = t("Đã lấy {n} ảnh từ Varsheen.", { n: downloaded });
  return parts.length > 0 ? `${head} (${parts.join(", ")})` : head;
}

export interface VarsheenImportStatusProps {
  readonly progress: VarsheenImportProgress | null;
  readonly result: { readonly run: VarsheenRun; readonly r: VarsheenImportResult } | null;
  readonly onStop: () => void;
  readonly onRun: (run: VarsheenRun) => void;
  readonly onDismiss: () => void;
}

/** The running import's line, then its outcome. */
export function VarsheenImportStatus({ progress, result, onStop, onRun, onDismiss }: VarsheenImportStatusProps) {
  const here = useHerePath().split("?")[0]!;
  if (progress) {
    const percent = progress.total > 0 ? Math.min(100, (progress.done / progress.total) * 100) : 3;
    return (
      <section className="varsheen-import card" aria-live="polite">
        <p role="status">
          {progress.phase === "list"
            ? t("Đang lấy danh sách ảnh từ Varsheen…")
            : t("Đang tải ảnh từ Varsheen: {done} trên {total}", { done: progress.done, total: progress.total })}
        </p>
        <div className="set-bar" aria-hidden="true">
          <span style={{ width: `${percent}%` }} />
        </div>
        <IconButton icon={StopIcon} label={t("Dừng")} size="sm" onClick={onStop}>
          {t("Dừng")}
        </IconButton>
      </section>
    );
  }
  if (!result) return null;
  const { run, r } = result;
  const retry = (
    <IconButton icon={RetryIcon} label={t("Lấy lại")} size="sm" onClick={() => onRun(run)}>
      {t("Lấy lại")}
    </IconButton>
  );
  const closable = (tone: "ok" | "err" | "info" | "warn", text: string, action?: ReactNode) => (
    <section className="varsheen-import">
      <Note tone={tone} role={tone === "err" ? "alert" : "status"} onClose={onDismiss}>
        {text}
        {action}
      </Note>
    </section>
  );

  if (!r.ok) {
    switch (r.reason) {
      case "login_required":
        return null;
      case "not_connected":
        return (
          <section className="varsheen-import">
            <Note tone="warn" role="status" onClose={onDismiss}>
              {t("Tài khoản Varsheen chưa kết nối hoặc vừa ngắt kết nối. Kết nối lại, Quilmora sẽ tự lấy ảnh tiếp.")}
            </Note>
            <ConnectVarsheenButton returnTo={resumePath(here, run)} />
          </section>
        );
      case "empty":
        return run.pick === "liked"
          ? closable(
              "info",
              t("Khách chưa chọn ảnh nào trong album Varsheen này."),
              <button type="button" className="btn btn-small" onClick={() => onRun({ ...run, pick: "all" })}>
                {t("Lấy cả album")}
              </button>,
            )
          : closable("info", t("Album Varsheen này chưa có ảnh nào tải được."));
      case "archived":
        return closable(
          "warn",
          t('Album này đang được cất kho trên Varsheen. Mở lại album trên Varsheen rồi bấm "Lấy lại".'),
          retry,
        );
      case "unreachable":
        return closable(
          "err",
          `${t("Chưa ảnh nào tải được: {hint}", { hint: unreachableHint(run.source) })} ${t("Mã lỗi {code}", { code: "QMR-211" })}`,
          retry,
        );
      case "too_many":
        return closable(
          "warn",
          t('Varsheen đang nhận quá nhiều yêu cầu. Đợi khoảng một phút rồi bấm "Lấy lại".'),
          retry,
        );
      case "not_found":
        return closable(
          "warn",
          t(
            "Không thấy album này trong tài khoản Varsheen của bạn: album có thể đã bị xoá, hoặc tài khoản Varsheen dùng email khác với email đăng nhập Quilmora.",
          ),
        );
      case "disabled":
        return closable("info", t("Kết nối Varsheen đang tắt. Bạn vẫn thêm ảnh từ máy như thường."));
      default:
        return (
          <section className="varsheen-import">
            <ErrorNote
              error={appError(r.reason === "network" ? "QMR-501" : "QMR-212", t("lấy ảnh từ Varsheen"))}
              action={retry}
              onClose={onDismiss}
            />
          </section>
        );
    }
  }

  const failedNames = r.failed.map((entry) => entry.fileName);
  return (
    <section className="varsheen-import">
      <Note tone={r.cancelled ? "info" : "ok"} role="status" onClose={onDismiss}>
        {importSuccessText(r.downloaded, r.summary.edited, r.summary.original, r.cancelled)}
        {r.cancelled ? retry : null}
      </Note>
      {r.unreachable.length > 0 ? (
        <Note tone="warn" role="status">
          {t("{n} ảnh chưa lấy được: {hint} (ảnh đã có không bị nhân đôi).", {
            n: r.unreachable.length,
            hint: unreachableHint(run.source),
          })}
          {retry}
        </Note>
      ) : null}
      {r.previewOnly.length > 0 ? (
        <Note tone="warn" role="status">
          {t(
            "{n} ảnh chỉ lấy được bản xem trước (khoảng 1600 px), in khổ lớn sẽ không nét. Bước kiểm tra trước khi in sẽ chỉ ra các ảnh này.",
            { n: r.previewOnly.length },
          )}
        </Note>
      ) : null}
      {failedNames.length > 0 ? (
        <ErrorNote
          error={appError(
            "QMR-211",
            `${failedNames.length} file: ${failedNames.slice(0, FAILED_NAMED).join(", ")}${failedNames.length > FAILED_NAMED ? "…" : ""}`,
          )}
          tone={r.downloaded > 0 ? "warn" : "err"}
          action={retry}
        />
      ) : null}
    </section>
  );
}
