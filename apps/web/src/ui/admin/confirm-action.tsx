import { useEffect, useId, useRef, useState } from "react";
import { createPortal } from "react-dom";
import { trapTab } from "../kit/focus-trap";
import { useEscapeKey } from "../kit/use-escape-key";
import type { AskOptions } from "./admin-context";
import { codeDigits, reasonText } from "./admin-format";

/** The click that opened the dialog must not also land on its backdrop. */
const BACKDROP_GRACE_MS = 350;
const REASON_MAX = 500;

export interface ConfirmActionProps {
  readonly options: AskOptions;
  /** The administrator's last one-time code is still recent enough. */
  readonly totpFresh: boolean;
  /** `done` is true after the action succeeded. */
  readonly onClose: (done: boolean) => void;
}

/** Every changing action passes here: a written reason for the audit log and, when sensitive, a fresh code. */
export function ConfirmAction({ options, totpFresh, onClose }: ConfirmActionProps) {
  const heading = useId();
  const [reason, setReason] = useState("");
  const [extra, setExtra] = useState("");
  const [code, setCode] = useState("");
  const [needCode, setNeedCode] = useState(Boolean(options.sensitive) && !totpFresh);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const openedAt = useRef(0);
  const box = useRef<HTMLDivElement>(null);
  const extraField = useRef<HTMLInputElement>(null);
  const reasonField = useRef<HTMLTextAreaElement>(null);

  useEscapeKey(() => onClose(false), !busy);

  useEffect(() => {
    openedAt.current = Date.now();
  }, []);

  useEffect(() => {
    if (busy) return;
    (extraField.current ?? reasonField.current)?.focus({ preventScroll: true });
  }, [busy]);

  const submit = async () => {
    if (busy) return;
    const trimmed = reason.trim();
    if (trimmed.length < 3) return setError(reasonText("reason_required"));
    if (options.extra && !extra.trim()) return setError(`Cần nhập ${options.extra.label.toLowerCase()}.`);
    if (needCode && code.length !== 6) return setError(reasonText("totp_required"));
    setError(null);
    setBusy(true);
    const confirm = needCode ? { reason: trimmed, totp: code } : { reason: trimmed };
    let result;
    try {
      result = await options.run(confirm, extra.trim());
    } catch {
      result = { ok: false as const, reason: "network" };
    }
    if (result.ok) {
      options.onDone?.();
      onClose(true);
      return;
    }
    const failed = result.reason || "network";
    if (failed === "totp_required" || (failed === "invalid_code" && needCode)) {
      setNeedCode(true);
      setCode("");
    }
    setError(reasonText(failed) ?? `Chưa làm được (${failed}).`);
    setBusy(false);
  };

  return createPortal(
    <div
      className="overlay admin-confirm-overlay"
      onClick={() => {
        if (!busy && Date.now() - openedAt.current >= BACKDROP_GRACE_MS) onClose(false);
      }}
    >
      <div
        ref={box}
        className="dialog admin-confirm"
        role="dialog"
        aria-modal="true"
        aria-labelledby={heading}
        tabIndex={-1}
        onClick={(event) => event.stopPropagation()}
        onKeyDown={(event) => {
          if (box.current) trapTab(box.current, event);
        }}
      >
        <form
          onSubmit={(event) => {
            event.preventDefault();
            void submit();
          }}
        >
          <h2 id={heading} className="dialog-title">
            {options.title}
          </h2>
          {options.body ? <p className="muted">{options.body}</p> : null}
          {options.extra ? (
            <label className="admin-field">
              <span>{options.extra.label}</span>
              <input
                ref={extraField}
                className="input"
                value={extra}
                placeholder={options.extra.placeholder}
                disabled={busy}
                onChange={(event) => setExtra(event.target.value)}
              />
            </label>
          ) : null}
          <label className="admin-field">
            <span>Lý do (bắt buộc, lưu vào nhật ký)</span>
            <textarea
              ref={reasonField}
              className="input"
              rows={3}
              maxLength={REASON_MAX}
              value={reason}
              disabled={busy}
              onChange={(event) => setReason(event.target.value)}
            />
          </label>
          {needCode ? (
            <label className="admin-field">
              <span>Mã 6 số trong ứng dụng xác thực</span>
              <input
                className="input input-code"
                inputMode="numeric"
                autoComplete="one-time-code"
                value={code}
                disabled={busy}
                onChange={(event) => setCode(codeDigits(event.target.value))}
              />
            </label>
          ) : null}
          {error ? (
            <p className="field-error" role="alert">
              {error}
            </p>
          ) : null}
          <div className="dialog-actions">
            <button type="button" className="btn" disabled={busy} onClick={() => onClose(false)}>
              Huỷ
            </button>
            <button type="submit" className={options.danger ? "btn btn-danger" : "btn btn-dark"} disabled={busy}>
              {busy ? "Đang làm…" : options.confirm}
            </button>
          </div>
        </form>
      </div>
    </div>,
    document.body,
  );
}
