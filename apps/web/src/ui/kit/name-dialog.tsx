import { t } from "@quilmora/i18n";
import { useEffect, useId, useRef, useState } from "react";
import { Modal } from "./modal";

export interface NameDialogProps {
  readonly title: string;
  readonly label: string;
  readonly initial: string;
  readonly confirm: string;
  readonly onConfirm: (name: string) => void;
  readonly onCancel: () => void;
}

const NAME_MAX = 80;

export function NameDialog({ title, label, initial, confirm, onConfirm, onCancel }: NameDialogProps) {
  const heading = useId();
  const field = useId();
  const input = useRef<HTMLInputElement>(null);
  const [name, setName] = useState(initial);
  const trimmed = name.trim();

  useEffect(() => {
    input.current?.focus();
    input.current?.select();
  }, []);

  return (
    <Modal onClose={onCancel} labelledBy={heading}>
      <form
        onSubmit={(event) => {
          event.preventDefault();
          if (trimmed !== "") onConfirm(trimmed);
        }}
      >
        <h2 id={heading} className="dialog-title">
          {title}
        </h2>
        <label className="field-label" htmlFor={field}>
          {label}
        </label>
        <input
          ref={input}
          id={field}
          className="input"
          value={name}
          maxLength={NAME_MAX}
          onChange={(event) => setName(event.target.value)}
        />
        <div className="dialog-actions">
          <button type="button" className="btn" onClick={onCancel}>
            {t("Huỷ")}
          </button>
          <button type="submit" className="btn btn-danger" disabled={trimmed === ""}>
            {confirm}
          </button>
        </div>
      </form>
    </Modal>
  );
}
