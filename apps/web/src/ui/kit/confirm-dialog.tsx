import { t } from "@quilmora/i18n";
import { useId } from "react";
import { Modal } from "./modal";

export interface ConfirmDialogProps {
  readonly title: string;
  readonly body: string;
  readonly confirm: string;
  /** The safe answer's label; "Không" unless given. */
  readonly cancel?: string;
  readonly danger?: boolean;
  readonly onConfirm: () => void;
  readonly onCancel: () => void;
}

/** The safe answer has the focus, so Enter never confirms by accident. The confirm button is red either way. */
export function ConfirmDialog({ title, body, confirm, cancel, danger, onConfirm, onCancel }: ConfirmDialogProps) {
  const heading = useId();
  return (
    <Modal onClose={onCancel} labelledBy={heading} className="dialog-confirm">
      <h2 id={heading} className="dialog-title">
        {title}
      </h2>
      <p className="muted">{body}</p>
      <div className="dialog-actions">
        <button type="button" className="btn" onClick={onCancel} autoFocus>
          {cancel ?? t("Không")}
        </button>
        <button type="button" className="btn btn-danger" data-danger={danger ? "" : undefined} onClick={onConfirm}>
          {confirm}
        </button>
      </div>
    </Modal>
  );
}
