import { AppError, type BugCaseDetail, type BugReplies, type ErrorCode } from "@quilmora/application";
import { BUG_STATUSES, type AdminResult, type BugStatus } from "@quilmora/domain";
import { useCallback, useEffect, useRef, useState } from "react";
import { createPortal } from "react-dom";
import { useNavigate } from "react-router";
import { ErrorNote } from "../error-note";
import { Spinner } from "../kit/spinner";
import { useEscapeKey } from "../kit/use-escape-key";
import { useAdmin, useAdminGateway } from "./admin-context";
import { fmtTime } from "./admin-format";
import { BUG_STATUS_MARKS, BugStatusMark, readFailure } from "./admin-bugs-marks";
import { bugInfoRows, NOTE_MAX, platformText, REPLY_MAX } from "./admin-bugs-rules";
import { useObjectUrl } from "./admin-moderation-load";
import { useAnswer } from "./use-loaded";

const WHOLE_ID = /^[1-9]\d*$/;

/** A refused handling or reply action, as the error note shows it; `other` is the code of anything else. */
export function bugActionFailure(reason: string, other: ErrorCode): AppError {
  const code: ErrorCode = reason === "login_required" ? "QMR-502" : reason === "network" ? "QMR-501" : other;
  return new AppError(code, reason);
}

const refusal = (result: AdminResult): string => (result.ok ? "" : result.reason || "network");
const offline = { ok: false as const, reason: "network" };

/** One case: what the reporter wrote, its handling, replies to their bell, the device, screenshot and log. */
export function BugCase({ idText }: { readonly idText: string }) {
  const gateway = useAdminGateway();
  const navigate = useNavigate();
  const id = WHOLE_ID.test(idText) ? Number(idText) : null;
  // An id that is no case number is not asked about.
  const loaded = useAnswer(
    useCallback(() => (id === null ? Promise.resolve(null) : gateway.getBug(id).catch(readFailure)), [gateway, id]),
  );
  // Status and note changes show at once, without reading the case again.
  const [changed, setChanged] = useState<BugCaseDetail | null>(null);
  const detail = changed && loaded && !(loaded instanceof AppError) && changed.id === loaded.id ? changed : loaded;
  const setDetail = setChanged;

  return (
    <section className="admin-screen admin-bug-case">
      <div>
        <button type="button" className="btn btn-link" onClick={() => void navigate("/quan-tri/bao-loi")}>
          Danh sách báo lỗi
        </button>
      </div>
      {detail === undefined ? (
        <Spinner label="Đang tải…" />
      ) : detail instanceof AppError ? (
        <ErrorNote error={detail} />
      ) : detail === null ? (
        <p className="admin-empty">Không tìm thấy ca này.</p>
      ) : (
        <BugCaseBody detail={detail} onChange={setDetail} />
      )}
    </section>
  );
}

function BugCaseBody({
  detail,
  onChange,
}: {
  readonly detail: BugCaseDetail;
  readonly onChange: (detail: BugCaseDetail) => void;
}) {
  const gateway = useAdminGateway();
  const { refreshBugCount } = useAdmin();
  const [note, setNote] = useState(detail.note);
  const [busy, setBusy] = useState(false);
  const [saved, setSaved] = useState(false);
  const [error, setError] = useState<AppError | null>(null);

  const act = async (run: () => Promise<AdminResult>, done: () => void) => {
    if (busy) return;
    setBusy(true);
    setError(null);
    const result = await run().catch(() => offline);
    setBusy(false);
    if (result.ok) done();
    else setError(bugActionFailure(refusal(result), "QMR-503"));
  };

  const setStatus = (status: BugStatus) =>
    act(
      () => gateway.setBugStatus(detail.id, status),
      () => {
        onChange({ ...detail, status });
        refreshBugCount();
      },
    );

  const saveNote = () =>
    act(
      () => gateway.setBugNote(detail.id, note),
      () => {
        onChange({ ...detail, note });
        setSaved(true);
      },
    );

  const infoRows = bugInfoRows(detail.context);
  return (
    <>
      <header className="admin-card-head">
        <h1>{`Ca #${detail.id}`}</h1>
        <BugStatusMark status={detail.status} />
        <span className="muted">
          {`${fmtTime(detail.createdAt)} · ${platformText(detail.platform, detail.appVersion)}`}
        </span>
      </header>

      <div className="card admin-bug-block">
        <h2>Khách viết</h2>
        <p className="admin-plain-text">{detail.message}</p>
        <p className="muted">{`Email liên hệ: ${detail.email || "khách không để lại"}`}</p>
      </div>

      <div className="card admin-bug-block">
        <h2>Xử lý</h2>
        <div className="chip-row" role="group" aria-label="Trạng thái">
          {BUG_STATUSES.map((status) => (
            <button
              key={status}
              type="button"
              className="chip"
              aria-pressed={detail.status === status}
              disabled={busy}
              onClick={() => {
                if (status !== detail.status) void setStatus(status);
              }}
            >
              {BUG_STATUS_MARKS[status][0]}
            </button>
          ))}
        </div>
        <label className="admin-field">
          <span>Ghi chú (chỉ quản trị thấy)</span>
          <textarea
            className="input"
            rows={3}
            maxLength={NOTE_MAX}
            value={note}
            onChange={(event) => {
              setNote(event.target.value);
              setSaved(false);
            }}
          />
        </label>
        <div className="admin-actions">
          <button
            type="button"
            className="btn btn-dark"
            disabled={busy || note === detail.note}
            onClick={() => void saveNote()}
          >
            Lưu ghi chú
          </button>
          <span className="muted" role="status">
            {saved ? "Đã lưu." : `${note.length}/${NOTE_MAX}`}
          </span>
        </div>
        {error ? <ErrorNote error={error} onClose={() => setError(null)} /> : null}
      </div>

      <BugReply id={detail.id} />

      <div className="card admin-bug-block">
        <h2>Thông tin máy</h2>
        <dl className="admin-rows">
          {infoRows.map(([label, value]) => (
            <div key={label}>
              <dt>{label}</dt>
              <dd>{value}</dd>
            </div>
          ))}
        </dl>
      </div>

      {detail.hasShot ? <BugShot id={detail.id} /> : null}

      <div className="card admin-bug-block">
        <h2>Nhật ký lỗi</h2>
        {detail.log ? (
          // Focusable so the keyboard can scroll a long log.
          <pre className="admin-bug-log" tabIndex={0}>
            {detail.log}
          </pre>
        ) : (
          <p className="muted">Khách không đính kèm nhật ký.</p>
        )}
      </div>
    </>
  );
}

/** Replies reach the reporter's notice bell in the application; no e-mail is sent. */
export function BugReply({ id }: { readonly id: number }) {
  const gateway = useAdminGateway();
  const [loads, setLoads] = useState(0);
  const [text, setText] = useState("");
  const [busy, setBusy] = useState(false);
  const [sent, setSent] = useState(false);
  const [error, setError] = useState<AppError | null>(null);

  const replies = useAnswer<BugReplies | AppError>(
    useCallback(
      () => gateway.bugReplies(id).catch(readFailure),
      // A new count reads the replies again.
      // eslint-disable-next-line react-hooks/exhaustive-deps
      [gateway, id, loads],
    ),
  );

  const send = async () => {
    const message = text.trim();
    if (busy || message === "") return;
    setBusy(true);
    setError(null);
    const result = await gateway.replyBug(id, message).catch(() => offline);
    setBusy(false);
    if (!result.ok) {
      setError(bugActionFailure(refusal(result), "QMR-509"));
      return;
    }
    setText("");
    setSent(true);
    setLoads((n) => n + 1);
  };

  return (
    <div className="card admin-bug-block">
      <h2>Trả lời</h2>
      {replies === undefined ? (
        <Spinner label="Đang tải…" />
      ) : replies instanceof AppError ? (
        <ErrorNote error={replies} />
      ) : (
        <>
          {replies.rows.length > 0 ? (
            <ul className="admin-replies">
              {replies.rows.map((reply) => (
                <li key={reply.id}>
                  <p className="admin-plain-text">{reply.message}</p>
                  <p className="muted">
                    {`${fmtTime(reply.createdAt)} · ${reply.createdBy} · ${reply.read ? "khách đã đọc" : "khách chưa đọc"}`}
                  </p>
                </li>
              ))}
            </ul>
          ) : null}
          {replies.canReply ? (
            <>
              <label className="admin-field">
                <span>Lời nhắn cho khách (hiện ở chuông thông báo, không gửi email)</span>
                <textarea
                  className="input"
                  rows={3}
                  maxLength={REPLY_MAX}
                  value={text}
                  onChange={(event) => {
                    setText(event.target.value);
                    setSent(false);
                  }}
                />
              </label>
              <div className="admin-actions">
                <button
                  type="button"
                  className="btn btn-dark"
                  disabled={busy || text.trim() === ""}
                  onClick={() => void send()}
                >
                  Gửi trả lời
                </button>
                {sent ? (
                  <span className="muted" role="status">
                    Đã gửi vào chuông của khách.
                  </span>
                ) : null}
              </div>
            </>
          ) : (
            <p className="muted">
              Người báo chưa có tài khoản Quilmora nên không gửi được vào chuông. Nếu họ để lại email, hãy viết thư từ
              hộp thư của bạn.
            </p>
          )}
          {error ? <ErrorNote error={error} onClose={() => setError(null)} /> : null}
        </>
      )}
    </div>
  );
}

function BugShot({ id }: { readonly id: number }) {
  const gateway = useAdminGateway();
  const [zoomed, setZoomed] = useState(false);
  const address = useObjectUrl(useCallback(() => gateway.bugShotUrl(id).catch(() => null), [gateway, id]));
  return (
    <div className="card admin-bug-block">
      <h2>Ảnh chụp màn hình</h2>
      {address === undefined ? (
        <p className="muted">Đang tải ảnh…</p>
      ) : address === null ? (
        <p className="muted">Không tải được ảnh chụp.</p>
      ) : (
        <>
          <button
            type="button"
            className="admin-shot-button"
            aria-label="Phóng to ảnh chụp màn hình"
            onClick={() => setZoomed(true)}
          >
            <img src={address} alt="Ảnh chụp màn hình khách gửi kèm" />
          </button>
          {zoomed ? <ShotViewer address={address} onClose={() => setZoomed(false)} /> : null}
        </>
      )}
    </div>
  );
}

function ShotViewer({ address, onClose }: { readonly address: string; readonly onClose: () => void }) {
  const close = useRef<HTMLButtonElement>(null);
  useEscapeKey(onClose);
  useEffect(() => close.current?.focus(), []);
  return createPortal(
    <div
      className="overlay admin-shot-viewer"
      role="dialog"
      aria-modal="true"
      aria-label="Ảnh chụp màn hình"
      onClick={onClose}
    >
      <img src={address} alt="Ảnh chụp màn hình khách gửi kèm" />
      <button ref={close} type="button" className="btn" onClick={onClose}>
        Đóng
      </button>
    </div>,
    document.body,
  );
}

export default BugCase;
