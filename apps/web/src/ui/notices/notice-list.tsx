import type { NoticeItem, NoticeState } from "@quilmora/application";
import { safeNoticeUrl } from "@quilmora/domain";
import { t, type Lang } from "@quilmora/i18n";
import { ErrorNote } from "../error-note";
import { BugIcon, NoticeLinkIcon } from "../kit/icons";
import { Spinner } from "../kit/spinner";
import { LinkedText } from "./linked-text";

export interface NoticeListProps {
  readonly state: NoticeState;
  /** Notices unread while the dialog is open keep their mark until it closes. */
  readonly fresh: ReadonlySet<number>;
  readonly lang: Lang;
  readonly onRetry: () => void;
  /** Takes the number of the bug report a notice answers. */
  readonly onReply: (bugId: number) => void;
}

function noticeDate(ms: number, lang: Lang): string {
  return new Intl.DateTimeFormat(lang === "en" ? "en-GB" : "vi-VN", {
    day: "2-digit",
    month: "2-digit",
    year: "numeric",
  }).format(ms);
}

function Notice({
  item,
  isNew,
  lang,
  onReply,
}: {
  item: NoticeItem;
  isNew: boolean;
  lang: Lang;
  onReply: (bugId: number) => void;
}) {
  const link = safeNoticeUrl(item.linkUrl);
  const bugId = item.bugId;
  return (
    <li className={isNew ? "notice notice-new" : "notice"}>
      <h3 className="notice-title">
        {isNew ? <span className="notice-mark">{t("Mới")}</span> : null}
        {bugId === null ? item.title : t("Quilmora trả lời báo lỗi #{n}", { n: bugId })}
      </h3>
      <p className="notice-date muted">{noticeDate(item.createdAt, lang)}</p>
      <p className="notice-body">
        <LinkedText text={item.body} />
      </p>
      {link !== null || bugId !== null ? (
        <div className="notice-actions">
          {link !== null ? (
            <a className="btn btn-small" href={link} target="_blank" rel="noopener noreferrer">
              <NoticeLinkIcon aria-hidden="true" size={14} className="ic" />
              {item.linkLabel ?? t("Mở liên kết")}
            </a>
          ) : null}
          {bugId !== null ? (
            <button type="button" className="btn btn-small" onClick={() => onReply(bugId)}>
              <BugIcon aria-hidden="true" size={14} className="ic" />
              {t("Trả lời")}
            </button>
          ) : null}
        </div>
      ) : null}
    </li>
  );
}

/** The notices of the center's state, newest first as the service orders them. */
export function NoticeList({ state, fresh, lang, onRetry, onReply }: NoticeListProps) {
  return (
    <div className="notice-list-box">
      {state.error ? (
        <ErrorNote
          error={state.error}
          tone="warn"
          action={
            <button type="button" className="btn btn-small" onClick={onRetry}>
              {t("Thử lại")}
            </button>
          }
        />
      ) : null}
      {state.status !== "ready" ? <Spinner label={t("Đang tải…")} /> : null}
      {state.status === "ready" && !state.error && state.items.length === 0 ? (
        <p className="muted">{t("Chưa có thông báo nào.")}</p>
      ) : null}
      {state.items.length > 0 ? (
        <ul className="notice-list" tabIndex={0} aria-label={t("Danh sách thông báo")}>
          {state.items.map((item) => (
            <Notice key={item.id} item={item} isNew={fresh.has(item.id) || !item.read} lang={lang} onReply={onReply} />
          ))}
        </ul>
      ) : null}
    </div>
  );
}
