import { AppError, type SafeModeControl } from "@quilmora/application";
import { t } from "@quilmora/i18n";
import { useState } from "react";
import { ErrorNote } from "../error-note";
import { IconButton } from "../kit/icon-button";
import { Close, WarnIcon } from "../kit/icons";

type Problem = { kind: "exporting" } | { kind: "error"; error: AppError };

/** Tells the user that this run is lighter, and lets them leave safe mode (the page reloads). */
export function SafeModeBanner({ control }: { control: SafeModeControl }) {
  const [hidden, setHidden] = useState(false);
  const [busy, setBusy] = useState(false);
  const [problem, setProblem] = useState<Problem | null>(null);
  if (hidden) return null;

  const turnOff = () => {
    if (control.isExporting()) {
      setProblem({ kind: "exporting" });
      return;
    }
    setBusy(true);
    setProblem(null);
    control.turnOff().catch((failure: unknown) => {
      const error = failure instanceof AppError ? failure : new AppError("QMR-224");
      setProblem({ kind: "error", error });
      setBusy(false);
    });
  };

  return (
    <section className="safe-mode-banner" role="status" aria-label={t("Chế độ an toàn")}>
      <header className="safe-mode-head">
        <WarnIcon aria-hidden="true" size={20} className="ic ic-filled" />
        <strong>{t("Đang ở chế độ an toàn")}</strong>
        <small className="safe-mode-code">QMR-904</small>
        <IconButton icon={Close} label={t("Ẩn thông báo này")} size="sm" onClick={() => setHidden(true)} />
      </header>
      <p>
        {t(
          "App vừa tắt đột ngột mấy lần liền nên tạm chạy nhẹ hơn: xử lý từng ảnh, không tự mở lại album, tạm dừng tự sao lưu lúc mở app. Album và ảnh của bạn không bị đụng tới.",
        )}
      </p>
      <p className="safe-mode-later">{t("Dùng bình thường hơn một phút rồi đóng app thì lần mở sau tự về đầy đủ.")}</p>
      {problem?.kind === "exporting" ? (
        <p className="safe-mode-note" role="alert">
          {t("Đang xuất file. Đợi xuất xong rồi tắt chế độ an toàn.")}
        </p>
      ) : null}
      {problem?.kind === "error" ? <ErrorNote error={problem.error} /> : null}
      <footer className="safe-mode-foot">
        <button type="button" className="btn btn-small" disabled={busy} onClick={turnOff}>
          {t("Tắt chế độ an toàn")}
        </button>
      </footer>
    </section>
  );
}
