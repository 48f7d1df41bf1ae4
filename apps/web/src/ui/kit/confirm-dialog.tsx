import { t } from "@quilmora/i18n";
import { useEffect, useId, useRef, useState } from "react";
import { AnimatedIcon } from "./animated-icon";
import { Modal } from "./modal";

export interface ConfirmDialogProps {
  readonly title: string;
  readonly body: string;
  readonly confirm: string;
  /** The confirm button's text while the work `onConfirm` returned runs; `confirm` unless given. */
  readonly working?: string;
  /** The safe answer's label; "Không" unless given. */
  readonly cancel?: string;
  readonly danger?: boolean;
  /**
   * When it returns a promise, the dialog is busy until that settles: neither confirmed again nor cancelled. A
   * failure leaves the dialog usable and goes on, unhandled, to the page-wide errors.
   */
  readonly onConfirm: () => void | Promise<unknown>;
  readonly onCancel: () => void;
}

/** The safe answer has the focus, so Enter never confirms by accident. The confirm button is red either way. */
export function ConfirmDialog({
  title,
  body,
  confirm,
  working,
  cancel,
  danger,
  onConfirm,
  onCancel,
}: ConfirmDialogProps) {
  const heading = useId();
  const [busy, setBusy] = useState(false);
  // Set at once: a second click or Escape can come before the disabled buttons are drawn.
  const running = useRef(false);
  const actions = useRef<HTMLDivElement>(null);

  const answer = () => {
    if (running.current) return;
    const work = onConfirm();
    if (!work) return;
    running.current = true;
    setBusy(true);
    void work.finally(() => {
      running.current = false;
      setBusy(false);
    });
  };
  const close = () => {
    if (!running.current) onCancel();
  };

  useEffect(() => {
    // The focused button is about to be disabled, which would drop the focus out of the dialog.
    if (busy) actions.current?.closest<HTMLElement>("[role=dialog]")?.focus({ preventScroll: true });
  }, [busy]);

  return (
    <Modal onClose={close} labelledBy={heading} className="dialog-confirm">
      <h2 id={heading} className="dialog-title">
        {title}
      </h2>
      <p className="muted">{body}</p>
      <div ref={actions} className="dialog-actions">
        <button type="button" className="btn" onClick={close} disabled={busy} autoFocus>
          {cancel ?? t("Không")}
        </button>
        <button
          type="button"
          className="btn btn-danger"
          data-danger={danger ? "" : undefined}
          onClick={answer}
          disabled={busy}
          aria-busy={busy || undefined}
        >
          {busy ? <AnimatedIcon name="busy" /> : null}
          {busy ? (working ?? confirm) : confirm}
        </button>
      </div>
    </Modal>
  );
}
