import { parseReviewReply, toAppError, type AppError } from "@quilmora/application";
import {
  applyReviewReply,
  clearReview,
  reviewFor,
  reviewSummary,
  setReviewDone,
  type Album,
  type ReviewItem,
} from "@quilmora/domain";
import { getLang, t } from "@quilmora/i18n";
import { useId, useState } from "react";
import { useServices } from "../../app-context";
import { ErrorNote } from "../../error-note";
import { IconButton } from "../../kit/icon-button";
import * as Icons from "../../kit/icons";
import { Modal } from "../../kit/modal";
import type { EditorApi } from "../editor-types";
import "./dialogs.css";

const REVIEW_LINE = "QUILMORA-GOP-Y:…";

export type ReviewEditor = Pick<EditorApi, "book" | "commitBook" | "setSpreadIndex" | "setPanel" | "spread" | "cover">;

/** The spreads with a note, in spread order, each with its index. */
function notedSpreads(album: Album): { index: number; item: ReviewItem }[] {
  return album.spreads.flatMap((spread, index) => {
    const item = reviewFor(album, spread.id);
    return item ? [{ index, item }] : [];
  });
}

const pages = (index: number) => t("Trang {a}–{b}", { a: 2 * index + 1, b: 2 * index + 2 });

/** The toolbar's button of the "review" command, with the count of spreads the client asked to change. */
export function ReviewButton({
  editor,
  onClick,
  disabled,
}: {
  readonly editor: Pick<EditorApi, "book">;
  readonly onClick: () => void;
  readonly disabled?: boolean;
}) {
  const review = editor.book?.review;
  const toFix = editor.book && review ? reviewSummary(editor.book).toFix : 0;
  const label = t("Góp ý của khách");
  return (
    <button
      type="button"
      className={`ib ib-md review-button${review ? " on" : ""}`}
      aria-label={label}
      data-tip={label}
      disabled={disabled}
      onClick={onClick}
    >
      <Icons.ClientNoteIcon aria-hidden="true" size={18} className={review ? "ic ic-filled" : "ic"} />
      <span className="ib-short">{t("Góp ý")}</span>
      {toFix > 0 ? (
        <span className="review-badge" role="status" aria-label={t("{n} mặt cần sửa", { n: toFix })}>
          {toFix}
        </span>
      ) : null}
    </button>
  );
}

/** The received review's header line: when, from whom, and the counts. */
function reviewLine(album: Album): string {
  const review = album.review!;
  const summary = reviewSummary(album);
  const date = new Date(review.receivedAt).toLocaleString(getLang() === "en" ? "en-GB" : "vi-VN", {
    dateStyle: "short",
    timeStyle: "short",
  });
  return [
    t("Nhận lúc {date}", { date }),
    ...(review.from ? [review.from] : []),
    t("{ok} mặt đồng ý, {fix} mặt cần sửa, {done} mặt đã sửa", {
      ok: summary.ok,
      fix: summary.toFix,
      done: summary.fixed,
    }),
    ...(summary.pending > 0 ? [t("{n} mặt khách chưa duyệt", { n: summary.pending })] : []),
  ].join(" · ");
}

/** Reads the client's reply into the album, and lists the spreads the client asked to change. */
export function ReviewDialog({ editor }: { editor: ReviewEditor }) {
  const { clock } = useServices();
  const heading = useId();
  const book = editor.book;
  const [pasting, setPasting] = useState(() => !book?.review);
  const [text, setText] = useState("");
  const [error, setError] = useState<AppError | null>(null);
  const close = () => editor.setPanel(null);
  if (!book) return null;
  const review = book.review;

  const read = () => {
    try {
      const reply = parseReviewReply(text, book.id);
      editor.commitBook((album) => applyReviewReply(album, reply, clock.now()));
      setError(null);
      setText("");
      setPasting(false);
    } catch (failure) {
      setError(toAppError(failure, "QMR-601"));
    }
  };

  const open = (index: number) => {
    editor.cover?.closeCover();
    editor.setSpreadIndex(index);
    close();
  };

  const rows = review ? notedSpreads(book) : [];
  return (
    <Modal onClose={close} labelledBy={heading} className="review-dialog">
      <div className="dialog-head">
        <h2 id={heading} className="dialog-title">
          {t("Góp ý của khách")}
        </h2>
        <IconButton icon={Icons.Close} label={t("Đóng")} size="sm" onClick={close} />
      </div>
      {pasting || !review ? (
        <>
          <p className="muted">
            {t(
              'Tạo file duyệt ở trang Xuất file ("Gửi khách duyệt"), gửi cho khách. Khách gửi lại một đoạn chữ: dán nguyên đoạn đó vào đây.',
            )}
          </p>
          <label className="field">
            <span>{t("Đoạn góp ý khách gửi lại")}</span>
            <textarea
              className="review-paste"
              rows={6}
              placeholder={REVIEW_LINE}
              value={text}
              autoFocus
              onChange={(event) => setText(event.target.value)}
            />
          </label>
          {error ? <ErrorNote error={error} tone="warn" /> : null}
          <div className="dialog-actions">
            {review ? (
              <button type="button" className="btn" onClick={() => setPasting(false)}>
                {t("Quay lại")}
              </button>
            ) : null}
            <button type="button" className="btn btn-primary" disabled={text.trim() === ""} onClick={read}>
              {t("Đọc góp ý")}
            </button>
          </div>
        </>
      ) : (
        <>
          <p className="review-head">{reviewLine(book)}</p>
          {review.message ? <blockquote className="review-message">{review.message}</blockquote> : null}
          {rows.length > 0 ? (
            <ul className="review-rows">
              {rows.map(({ index, item }) => (
                <li key={item.spreadId} className={`review-row${item.done ? " done" : ""}`}>
                  <strong>{pages(index)}</strong>
                  <button type="button" className="btn btn-small" onClick={() => open(index)}>
                    {t("Mở mặt này")}
                  </button>
                  <label className="check">
                    <input
                      type="checkbox"
                      checked={item.done ?? false}
                      onChange={(event) => {
                        const done = event.target.checked;
                        editor.commitBook((album) => setReviewDone(album, item.spreadId, done));
                      }}
                    />
                    {t("Đã sửa xong")}
                  </label>
                  <p className="review-note">{item.note}</p>
                </li>
              ))}
            </ul>
          ) : (
            <p className="muted">
              {reviewSummary(book).pending > 0
                ? t("Không có mặt nào cần sửa.")
                : t("Khách đồng ý cả cuốn, không có mặt nào cần sửa.")}
            </p>
          )}
          <div className="dialog-actions">
            <button type="button" className="btn btn-danger" onClick={() => editor.commitBook(clearReview)}>
              {t("Xoá góp ý")}
            </button>
            <button type="button" className="btn" onClick={() => setPasting(true)}>
              {t("Dán góp ý mới")}
            </button>
            <button type="button" className="btn" onClick={close}>
              {t("Đóng")}
            </button>
          </div>
        </>
      )}
    </Modal>
  );
}

/** Above the stage: the client's note on the spread shown, until it is marked done. */
export function ReviewNoteBar({ editor }: { editor: Pick<EditorApi, "book" | "spread" | "commitBook" | "cover"> }) {
  const { book, spread } = editor;
  if (!book || !spread || editor.cover?.on) return null;
  const item = reviewFor(book, spread.id);
  if (!item || item.done) return null;
  return (
    <div className="review-note-bar" role="region" aria-label={t("Góp ý của khách cho mặt này")}>
      <Icons.ClientNoteIcon aria-hidden="true" size={18} className="ic" />
      <strong>{t("Góp ý của khách cho mặt này")}</strong>
      <p>{item.note}</p>
      <button
        type="button"
        className="btn btn-small"
        onClick={() => editor.commitBook((album) => setReviewDone(album, item.spreadId, true))}
      >
        {t("Đã sửa xong")}
      </button>
    </div>
  );
}
