import {
  AppError,
  buildBugReport,
  sendBugReport,
  toAppError,
  type BugReportInput,
  type BugReportRequest,
  type BugShot,
} from "@quilmora/application";
import { BUG_MESSAGE_MAX, BUG_MESSAGE_MIN } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { useEffect, useId, useRef, useState, type FormEvent } from "react";
import { useServices, useSession } from "../app-context";
import { ErrorNote } from "../error-note";
import { afterNextPaint } from "../kit/after-paint";
import { AnimatedIcon, type AnimatedName } from "../kit/animated-icon";
import { IconButton } from "../kit/icon-button";
import { BugIcon, Close, SendIcon } from "../kit/icons";
import { Modal } from "../kit/modal";
import { canSend, emailState, journalWithDetail, messageState, previewRows } from "./bug-report-model";
import type { BugReportOpen } from "./open-bug-report";

const TEXTAREA_MAX = 5200;

export interface BugReportDialogProps {
  readonly open: BugReportOpen;
  readonly onClose: () => void;
}

export function BugInfoPreview({ req, hasShot, logOn }: { req: BugReportRequest; hasShot: boolean; logOn: boolean }) {
  const lines = req.log === "" ? [] : req.log.split("\n");
  return (
    <div className="bug-preview">
      <h3>{t("Mô tả của bạn (đã ẩn thông tin riêng tư)")}</h3>
      <pre>{req.message}</pre>
      <h3>{t("Thông tin máy")}</h3>
      <table>
        <tbody>
          {previewRows(req, hasShot).map((row) => (
            <tr key={row.label}>
              <th scope="row">{t(row.label)}</th>
              <td>{row.label === "Ảnh chụp màn hình" ? (hasShot ? t("có") : t("không")) : row.value}</td>
            </tr>
          ))}
        </tbody>
      </table>
      <h3>{t("Nhật ký lỗi")}</h3>
      {!logOn ? (
        <p className="muted">{t("Không gửi nhật ký (bạn đã tắt).")}</p>
      ) : lines.length === 0 ? (
        <p className="muted">{t("Chưa có dòng nhật ký nào.")}</p>
      ) : (
        <ol aria-label={t("Nhật ký lỗi")}>
          {lines.map((line, index) => (
            <li key={index}>{line}</li>
          ))}
        </ol>
      )}
    </div>
  );
}

/** What the dialog is waiting for, with its moving icon. */
function Working({ icon, label }: { icon: AnimatedName; label: string }) {
  return (
    <p className="bug-working" role="status">
      <AnimatedIcon name={icon} />
      <span className="muted">{label}</span>
    </p>
  );
}

/** One report from writing to its receipt; every opening starts clean. */
export function BugReportDialog({ open, onClose }: BugReportDialogProps) {
  const services = useServices();
  const { user } = useSession();
  const headingId = useId();
  const [message, setMessage] = useState(open.message ?? "");
  const [email, setEmail] = useState(user?.email ?? "");
  const [logOn, setLogOn] = useState(true);
  const [preview, setPreview] = useState(false);
  const [shotOn, setShotOn] = useState(false);
  const [shot, setShot] = useState<Required<BugShot> | null>(null);
  const [capturing, setCapturing] = useState(false);
  const [shotError, setShotError] = useState<AppError | null>(null);
  const [sending, setSending] = useState(false);
  const [sendError, setSendError] = useState<AppError | null>(null);
  const [receipt, setReceipt] = useState<number | null>(null);
  const alive = useRef(true);
  const captureRun = useRef(0);
  const text = useRef<HTMLTextAreaElement>(null);

  useEffect(() => {
    alive.current = true;
    const area = text.current;
    if (area) {
      area.focus({ preventScroll: true });
      if (open.message && area.value === open.message) area.setSelectionRange(area.value.length, area.value.length);
    }
    return () => {
      alive.current = false;
    };
  }, [open.message]);

  const sources = {
    journal: journalWithDetail(services.errorJournal, open.code, open.detail),
    environment: () => services.bugEnvironment(),
  };
  const input = (): BugReportInput => ({
    message,
    ...(email.trim() === "" ? {} : { email }),
    ...(open.code === undefined ? {} : { code: open.code }),
    includeLog: logOn,
    ...(shot ? { shot } : {}),
  });

  const takeShot = () => {
    const run = ++captureRun.current;
    const current = () => alive.current && run === captureRun.current;
    setCapturing(true);
    setShotError(null);
    // Copying the page holds the main thread for a while: its status is drawn first.
    void afterNextPaint().then(async () => {
      if (!current()) return;
      try {
        const taken = await services.screenCapture.capture();
        if (!current()) return;
        setShot(taken);
      } catch (failure) {
        if (!current()) return;
        setShot(null);
        setShotError(failure instanceof AppError ? failure : toAppError(failure, "QMR-903"));
      }
      setCapturing(false);
    });
  };

  const dropShot = () => {
    captureRun.current++;
    setShot(null);
    setShotError(null);
    setCapturing(false);
  };

  const send = (event?: FormEvent) => {
    event?.preventDefault();
    if (!canSend({ message, email, sending, capturing })) return;
    setSending(true);
    setSendError(null);
    const report = input();
    // Building the report and handing a large screenshot to the network take the main thread: the sending status
    // is drawn before either starts.
    void afterNextPaint().then(async () => {
      if (!alive.current) return;
      try {
        const done = await sendBugReport({ ...sources, gateway: services.bugReports }, report);
        if (!alive.current) return;
        setReceipt(done.id);
      } catch (failure) {
        if (!alive.current) return;
        setSendError(failure instanceof AppError ? failure : toAppError(failure, "QMR-507"));
      }
      setSending(false);
    });
  };

  if (receipt !== null) {
    return (
      <Modal onClose={onClose} labelledBy={headingId} className="bug-dlg">
        <div className="bug-done" role="status" data-bug-exclude="">
          <span className="bug-done-mark">
            <AnimatedIcon name="done" size={40} />
          </span>
          <h2 id={headingId} className="dialog-title">
            {t("Đã gửi báo lỗi #{id}. Cảm ơn bạn!", { id: receipt })}
          </h2>
          <p className="muted">{t("Đội Quilmora sẽ xem báo lỗi này.")}</p>
          <div className="dialog-actions">
            <button type="button" className="btn btn-primary" autoFocus onClick={onClose}>
              {t("Đóng")}
            </button>
          </div>
        </div>
      </Modal>
    );
  }

  const msg = messageState(message);
  const mail = emailState(email);
  let request: BugReportRequest | null = null;
  if (preview) {
    try {
      request = buildBugReport(sources, input());
    } catch {
      // A screenshot over the limit: no preview.
    }
  }

  return (
    <Modal onClose={onClose} labelledBy={headingId} className="bug-dlg">
      <form className="bug-form" data-bug-exclude="" onSubmit={send} noValidate>
        <header className="bug-head">
          <BugIcon aria-hidden="true" size={20} className="ic" />
          <h2 id={headingId} className="dialog-title">
            {t("Báo lỗi")}
          </h2>
          <IconButton icon={Close} label={t("Đóng")} size="sm" onClick={onClose} />
        </header>
        <p className="muted">
          {t("Cho chúng tôi biết bạn gặp chuyện gì, càng cụ thể càng dễ sửa. Chỉ đội Quilmora đọc được.")}
        </p>
        {open.code ? (
          <p className="bug-info" role="note">
            {t("Bạn đang báo lỗi mã {code}.", { code: open.code })}
          </p>
        ) : null}
        <label className="bug-field">
          <span>{t("Bạn gặp chuyện gì?")}</span>
          <textarea
            ref={text}
            rows={5}
            maxLength={TEXTAREA_MAX}
            value={message}
            placeholder={t("Ví dụ: bấm Xuất file thì app báo lỗi ở trang 3…")}
            aria-invalid={msg.tooLong}
            onChange={(event) => setMessage(event.target.value)}
          />
          <small className={msg.tooLong ? "bug-count bug-count-over" : "bug-count"}>
            {message !== "" && msg.tooShort ? `${t("Cần ít nhất {min} ký tự.", { min: BUG_MESSAGE_MIN })} ` : ""}
            {msg.length}/{BUG_MESSAGE_MAX}
          </small>
        </label>
        <label className="bug-field">
          <span>{t("Email liên hệ (không bắt buộc)")}</span>
          <input
            type="email"
            autoComplete="email"
            value={email}
            placeholder="ban@vidu.vn"
            aria-invalid={mail === "bad"}
            onChange={(event) => setEmail(event.target.value)}
          />
          {mail === "bad" ? <small className="bug-bad">{t("Email chưa đúng dạng.")}</small> : null}
        </label>
        <label className="bug-switch">
          <input type="checkbox" role="switch" checked={logOn} onChange={(event) => setLogOn(event.target.checked)} />
          <span>
            <strong>{t("Đính kèm nhật ký lỗi gần đây")}</strong>
            <small>{t("Chỉ gồm thông báo lỗi của app, đã ẩn email, đường dẫn máy và tên file.")}</small>
          </span>
        </label>
        <details open={preview} onToggle={(event) => setPreview(event.currentTarget.open)}>
          <summary>{t("Xem thông tin sẽ gửi kèm")}</summary>
          {request ? <BugInfoPreview req={request} hasShot={shot !== null} logOn={logOn} /> : null}
        </details>
        <div className="bug-shot">
          <label className="bug-switch">
            <input
              type="checkbox"
              role="switch"
              checked={shotOn}
              disabled={capturing}
              onChange={(event) => {
                setShotOn(event.target.checked);
                if (event.target.checked) takeShot();
                else dropShot();
              }}
            />
            <span>
              <strong>{t("Kèm ảnh chụp màn hình")}</strong>
              <small>
                {t(
                  "Ảnh chụp có thể chứa ảnh của khách hàng đang mở trên màn hình. Chỉ gửi khi bạn bật mục này, tự xoá sau 90 ngày và chỉ chủ app xem được.",
                )}
              </small>
            </span>
          </label>
          {capturing ? <Working icon="busy" label={t("Đang chụp màn hình…")} /> : null}
          {shotError ? (
            <ErrorNote
              error={shotError}
              tone="warn"
              noReport
              action={
                <button type="button" className="btn btn-small" onClick={takeShot}>
                  {t("Chụp lại")}
                </button>
              }
            />
          ) : null}
          {shot && shotOn ? (
            <div className="bug-shot-taken">
              <img src={`data:image/jpeg;base64,${shot.base64}`} alt={t("Ảnh chụp màn hình sẽ gửi")} />
              <button type="button" className="btn btn-small" disabled={capturing} onClick={takeShot}>
                {t("Chụp lại")}
              </button>
              <button
                type="button"
                className="btn btn-small"
                onClick={() => {
                  setShotOn(false);
                  dropShot();
                }}
              >
                {t("Bỏ ảnh")}
              </button>
            </div>
          ) : null}
        </div>
        {sendError ? <ErrorNote error={sendError} noReport /> : null}
        <footer className="dialog-actions">
          {sending ? <Working icon="send" label={t("Đang gửi…")} /> : null}
          <button type="button" className="btn" onClick={onClose}>
            {t("Huỷ")}
          </button>
          <button type="submit" className="btn btn-primary" disabled={!canSend({ message, email, sending, capturing })}>
            <SendIcon aria-hidden="true" size={16} className="ic" />
            {t("Gửi báo lỗi")}
          </button>
        </footer>
      </form>
    </Modal>
  );
}
