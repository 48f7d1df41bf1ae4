import { AppError, type AdminNoticeRow, type ErrorCode } from "@quilmora/application";
import { NOTICE_BODY_MAX, NOTICE_LINK_LABEL_MAX, NOTICE_TITLE_MAX } from "@quilmora/domain";
import { useCallback, useEffect, useMemo, useState } from "react";
import { ErrorNote } from "../error-note";
import { Spinner } from "../kit/spinner";
import { useAdminGateway } from "./admin-context";
import { fmtDate, fmtTime } from "./admin-format";
import {
  audienceText,
  draftAudience,
  draftPayload,
  draftProblem,
  EMPTY_DRAFT,
  type NoticeDraft,
} from "./admin-notices-form";
import "./admin-moderation.css";
import "./admin-notices.css";

const COUNT_DELAY_MS = 400;

const EXPIRY_CHOICES: readonly (readonly [value: string, label: string])[] = [
  ["7", "7 ngày"],
  ["30", "30 ngày"],
  ["90", "90 ngày"],
  ["", "Không tự ẩn"],
];

/** Sending and retracting fail with a code the error catalogue explains; the reason stays as the detail. */
export function noticeFailure(reason: string): AppError {
  const code: ErrorCode = reason === "login_required" ? "QMR-502" : reason === "network" ? "QMR-501" : "QMR-509";
  const detail = reason === "no_recipients" ? "không có tài khoản nào khớp đối tượng đã chọn" : reason;
  return new AppError(code, detail);
}

const listFailure = (error: unknown): AppError => (error instanceof AppError ? error : new AppError("QMR-503"));

type Counted = { readonly key: string; readonly count: number } | null;

/** Notices for the application's bell: compose, count the audience, review, send; then the sent list. */
export function AdminNoticesPage() {
  const gateway = useAdminGateway();
  const [draft, setDraft] = useState<NoticeDraft>(EMPTY_DRAFT);
  const [counted, setCounted] = useState<Counted>(null);
  const [review, setReview] = useState<{ readonly count: number } | null>(null);
  const [status, setStatus] = useState<string | null>(null);
  const [error, setError] = useState<AppError | null>(null);
  const [sending, setSending] = useState(false);
  const [rows, setRows] = useState<AdminNoticeRow[] | undefined>(undefined);
  const [loads, setLoads] = useState(0);

  const audience = useMemo(() => draftAudience(draft), [draft]);
  const audienceKey = JSON.stringify(audience);
  const problem = draftProblem(draft);
  const count = counted?.key === audienceKey ? counted.count : null;

  useEffect(() => {
    let live = true;
    const timer = setTimeout(() => {
      gateway.countNoticeAudience(audience).then(
        (result) => {
          // A refused count leaves the line at "counting"; an answer for an older audience is dropped.
          if (live && result.ok) setCounted({ key: audienceKey, count: result.count });
        },
        () => undefined,
      );
    }, COUNT_DELAY_MS);
    return () => {
      live = false;
      clearTimeout(timer);
    };
    // The key stands for the audience: a new object with the same filters asks nothing new.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [gateway, audienceKey]);

  useEffect(() => {
    let live = true;
    gateway.listNotices().then(
      (list) => live && setRows(list),
      (failure: unknown) => {
        if (!live) return;
        setRows([]);
        setError(listFailure(failure));
      },
    );
    return () => {
      live = false;
    };
  }, [gateway, loads]);

  const reload = useCallback(() => setLoads((n) => n + 1), []);

  const change = (patch: Partial<NoticeDraft>) => {
    setDraft((last) => ({ ...last, ...patch }));
    setReview(null);
    setStatus(null);
  };

  const send = async () => {
    if (sending) return;
    setSending(true);
    setError(null);
    const result = await gateway
      .sendNotice(draftPayload(draft))
      .catch(() => ({ ok: false as const, reason: "network" }));
    setSending(false);
    setReview(null);
    if (!result.ok) {
      setError(noticeFailure(result.reason));
      return;
    }
    setDraft(EMPTY_DRAFT);
    setStatus(`Đã gửi cho ${result.recipients} tài khoản.`);
    reload();
  };

  const pasted = draft.emails.trim() !== "";
  const countLine = count === null ? "Đang đếm người nhận…" : `${count} tài khoản sẽ nhận (đã loại tài khoản bị khoá).`;
  const line = status ?? (problem ? `${countLine} ${problem}` : countLine);
  const canReview = problem === null && count !== null && (count > 0 || draft.forGuests);

  return (
    <section className="admin-screen">
      <h1>Thông báo</h1>
      <form
        className="card admin-notice-form"
        onSubmit={(event) => {
          event.preventDefault();
          if (canReview && count !== null) setReview({ count });
        }}
      >
        <label className="admin-field">
          <span>Tiêu đề</span>
          <input
            className="input"
            maxLength={NOTICE_TITLE_MAX}
            value={draft.title}
            onChange={(event) => change({ title: event.target.value })}
          />
        </label>
        <label className="admin-field">
          <span>Nội dung</span>
          <textarea
            className="input"
            rows={5}
            maxLength={NOTICE_BODY_MAX}
            value={draft.body}
            onChange={(event) => change({ body: event.target.value })}
          />
        </label>
        <div className="admin-notice-pair">
          <label className="admin-field">
            <span>Link nút bấm (không bắt buộc)</span>
            <input
              className="input"
              placeholder="https://"
              value={draft.linkUrl}
              onChange={(event) => change({ linkUrl: event.target.value })}
            />
          </label>
          <label className="admin-field">
            <span>Chữ trên nút</span>
            <input
              className="input"
              maxLength={NOTICE_LINK_LABEL_MAX}
              value={draft.linkLabel}
              onChange={(event) => change({ linkLabel: event.target.value })}
            />
          </label>
        </div>
        <div className="admin-notice-filters">
          <label className="admin-field">
            <span>Gửi cho</span>
            <select className="input" disabled={pasted} value={draft.kind} onChange={() => change({ kind: "all" })}>
              <option value="all">Mọi người</option>
            </select>
          </label>
          <label className="admin-field">
            <span>Đăng ký từ ngày</span>
            <input
              className="input"
              type="date"
              disabled={pasted}
              value={draft.from}
              onChange={(event) => change({ from: event.target.value })}
            />
          </label>
          <label className="admin-field">
            <span>Đến ngày</span>
            <input
              className="input"
              type="date"
              disabled={pasted}
              value={draft.to}
              onChange={(event) => change({ to: event.target.value })}
            />
          </label>
          <label className="admin-field">
            <span>Đăng nhập trong (ngày)</span>
            <input
              className="input"
              type="number"
              min={1}
              max={3650}
              disabled={pasted}
              value={draft.activeDays}
              onChange={(event) => change({ activeDays: event.target.value })}
            />
          </label>
        </div>
        <label className="admin-field">
          <span>Hoặc dán danh sách email (tối đa 2000; khi có thì bỏ qua các ô lọc ở trên)</span>
          <textarea
            className="input"
            rows={2}
            value={draft.emails}
            onChange={(event) => change({ emails: event.target.value })}
          />
        </label>
        <label className="admin-check">
          <input
            type="checkbox"
            checked={draft.forGuests}
            onChange={(event) => change({ forGuests: event.target.checked })}
          />
          <span>Cũng hiện cho khách chưa đăng nhập (ai mở app cũng đọc được)</span>
        </label>
        <label className="admin-field">
          <span>Tự ẩn sau</span>
          <select
            className="input"
            value={draft.expiresDays}
            onChange={(event) => change({ expiresDays: event.target.value })}
          >
            {EXPIRY_CHOICES.map(([value, label]) => (
              <option key={label} value={value}>
                {label}
              </option>
            ))}
          </select>
        </label>
        <p className="muted" role="status">
          {line}
        </p>
        {review ? (
          <div className="admin-notice-review" role="region" aria-label="Xem lại">
            <h2>{draft.title}</h2>
            <p className="admin-plain-text">{draft.body}</p>
            <p>
              {`Gửi cho ${review.count} tài khoản${draft.forGuests ? " và mọi khách chưa đăng nhập" : ""}. Không sửa được sau khi gửi, chỉ thu hồi được.`}
            </p>
            <div className="admin-actions">
              <button type="button" className="btn btn-dark" disabled={sending} onClick={() => void send()}>
                {sending ? "Đang gửi…" : "Gửi ngay"}
              </button>
              <button type="button" className="btn" disabled={sending} onClick={() => setReview(null)}>
                Sửa tiếp
              </button>
            </div>
          </div>
        ) : (
          <div className="admin-actions">
            <button type="submit" className="btn btn-dark" disabled={!canReview}>
              Xem lại trước khi gửi
            </button>
          </div>
        )}
      </form>
      {error ? <ErrorNote error={error} onClose={() => setError(null)} /> : null}
      <h2>Đã gửi</h2>
      {rows === undefined ? (
        <Spinner label="Đang tải…" />
      ) : rows.length === 0 ? (
        <p className="admin-empty">Chưa gửi thông báo nào.</p>
      ) : (
        <table className="admin-table">
          <thead>
            <tr>
              <th>Thông báo</th>
              <th>Đối tượng</th>
              <th>Người nhận</th>
              <th>Đã đọc</th>
              <th>Gửi lúc</th>
              <th>Trạng thái</th>
            </tr>
          </thead>
          <tbody>
            {rows.map((row) => (
              <SentRow key={row.id} row={row} onRetracted={reload} onError={setError} />
            ))}
          </tbody>
        </table>
      )}
    </section>
  );
}

function SentRow({
  row,
  onRetracted,
  onError,
}: {
  readonly row: AdminNoticeRow;
  readonly onRetracted: () => void;
  readonly onError: (error: AppError) => void;
}) {
  const gateway = useAdminGateway();
  const [asking, setAsking] = useState(false);
  const [busy, setBusy] = useState(false);
  const [openedAt] = useState(() => Date.now());
  const expired = row.expiresAt !== null && row.expiresAt <= openedAt;

  const retract = async () => {
    setBusy(true);
    const result = await gateway.retractNotice(row.id).catch(() => ({ ok: false as const, reason: "network" }));
    setBusy(false);
    setAsking(false);
    if (result.ok) onRetracted();
    else onError(noticeFailure(result.reason));
  };

  return (
    <tr>
      <td>
        <div>{row.title}</div>
        <div className="muted">{row.createdBy}</div>
      </td>
      <td>{audienceText(row.audience, fmtDate) + (row.forGuests ? " + khách" : "")}</td>
      <td>{row.recipients}</td>
      <td>{row.readCount}</td>
      <td>{fmtTime(row.createdAt)}</td>
      <td>
        {!row.active ? (
          "Đã thu hồi"
        ) : expired ? (
          "Đã hết hạn"
        ) : (
          <div className="admin-actions">
            <span>Đang hiện</span>
            {asking ? (
              <>
                <button type="button" className="btn btn-danger" disabled={busy} onClick={() => void retract()}>
                  Thu hồi thật
                </button>
                <button type="button" className="btn" disabled={busy} onClick={() => setAsking(false)}>
                  Huỷ
                </button>
              </>
            ) : (
              <button type="button" className="btn" onClick={() => setAsking(true)}>
                Thu hồi
              </button>
            )}
          </div>
        )}
      </td>
    </tr>
  );
}

export default AdminNoticesPage;
