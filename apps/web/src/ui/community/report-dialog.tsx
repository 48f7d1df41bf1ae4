import { reportLayout } from "@quilmora/application";
import { REPORT_CATEGORIES, REPORT_NOTE_MAX, type ReportCategory } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { useId, useState } from "react";
import { useServices } from "../app-context";
import { Modal } from "../kit/modal";

const REPORT_LABELS: Readonly<Record<ReportCategory, string>> = {
  copyright: "Vi phạm bản quyền",
  inappropriate: "Không phù hợp",
  duplicate: "Trùng mẫu khác",
  other: "Khác",
};

export interface ReportDialogProps {
  /** The library layout's id and name. */
  readonly id: string;
  readonly name: string;
  readonly onClose: () => void;
  readonly toast: (message: string) => void;
}

/** Reports a library layout to the moderators; a report that fails is worded here and can be sent again. */
export function ReportDialog({ id, name, onClose, toast }: ReportDialogProps) {
  const { community } = useServices();
  const heading = useId();
  const noteId = useId();
  const [category, setCategory] = useState<ReportCategory>("copyright");
  const [note, setNote] = useState("");
  const [sending, setSending] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);

  const send = async () => {
    setSending(true);
    setFailure(null);
    const trimmed = note.trim();
    const result = await reportLayout(community, id, trimmed === "" ? { category } : { category, note: trimmed });
    setSending(false);
    if (result.ok || result.reason === "already_reported") {
      toast(result.ok ? t("Đã gửi báo cáo. Cảm ơn bạn.") : t("Bạn đã báo cáo mẫu này rồi."));
      onClose();
      return;
    }
    setFailure(result.reason === "login_required" ? t("Cần đăng nhập để báo cáo mẫu.") : t("Chưa gửi được báo cáo."));
  };

  const close = () => {
    if (!sending) onClose();
  };

  return (
    <Modal onClose={close} labelledBy={heading} className="report-dialog">
      <h2 id={heading} className="dialog-title">
        {t('Báo cáo mẫu "{name}"', { name })}
      </h2>
      <fieldset className="report-reasons" disabled={sending}>
        <legend>{t("Lý do")}</legend>
        {REPORT_CATEGORIES.map((value) => (
          <label key={value} className="check">
            <input
              type="radio"
              name={`${heading}-reason`}
              value={value}
              checked={category === value}
              onChange={() => setCategory(value)}
            />
            {t(REPORT_LABELS[value])}
          </label>
        ))}
      </fieldset>
      <label className="field-label" htmlFor={noteId}>
        {t("Ghi chú (không bắt buộc)")}
      </label>
      <textarea
        id={noteId}
        className="input"
        value={note}
        maxLength={REPORT_NOTE_MAX}
        disabled={sending}
        onChange={(event) => setNote(event.target.value.slice(0, REPORT_NOTE_MAX))}
      />
      <p className="muted report-count">
        {note.length}/{REPORT_NOTE_MAX}
      </p>
      {failure && (
        <p className="share-failure" role="alert">
          {failure}
        </p>
      )}
      <div className="dialog-actions">
        <button type="button" className="btn" disabled={sending} onClick={close}>
          {t("Huỷ")}
        </button>
        <button type="button" className="btn btn-primary" disabled={sending} onClick={() => void send()}>
          {sending ? t("Đang gửi…") : t("Gửi báo cáo")}
        </button>
      </div>
    </Modal>
  );
}
