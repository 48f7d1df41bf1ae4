import { t } from "@quilmora/i18n";
import { useId } from "react";
import { Modal } from "./modal";

export interface ConfirmDialogProps {
  readonly title: string;
  readonly body: string;
  readonly confirm: string;
  readonly danger?: boolean;
  readonly onConfirm: () => void;
  readonly onCancel: () => void;
}

/** "No" has the focus, so Enter never confirms by accident. The confirm button is red either way. */
export function ConfirmDialog({ title, body, confirm, danger, onConfirm, onCancel }: ConfirmDialogProps) {
  const heading = useId();
  return (
    <Modal onClose={onCancel} labelledBy={heading} className="dialog-confirm">
      <h2 id={heading} className="dialog-title">
        {title}
      </h2>
      <p className="muted">{body}</p>
      <div className="dialog-actions">
        <button type="button" className="btn" onClick={onCancel} autoFocus>
          {t("Không")}
        </button>
        <button type="button" className="btn btn-danger" data-danger={danger ? "" : undefined} onClick={onConfirm}>
          {confirm}
        </button>
      </div>
    </Modal>
  );
}
