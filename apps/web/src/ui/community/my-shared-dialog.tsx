import type { CommunityStatus } from "@quilmora/domain";
import { fmtDate, fmtNumber, t } from "@quilmora/i18n";
import { useEffect, useId } from "react";
import { Modal } from "../kit/modal";
import { AuthorProfileForm } from "./author-profile-form";
import type { CommunityShared } from "./use-community-mine";
import "./community.css";

const STATUS_LABELS: Readonly<Record<CommunityStatus, string>> = {
  pending: "Chờ duyệt",
  approved: "Đã duyệt",
  rejected: "Không được duyệt",
  removed: "Đã bị gỡ",
};

export interface MySharedDialogProps {
  readonly shared: CommunityShared;
  readonly onClose: () => void;
}

/** The board of the user's shared layouts: totals, each submission's fate, and the author profile. */
export function MySharedDialog({ shared, onClose }: MySharedDialogProps) {
  const heading = useId();
  const { refresh } = shared;
  useEffect(() => {
    void refresh();
  }, [refresh]);
  const { totals, mine } = shared;

  return (
    <Modal onClose={onClose} labelledBy={heading} className="share-dialog my-shared">
      <h2 id={heading} className="dialog-title">
        {t("Mẫu tôi đã chia sẻ")}
      </h2>
      <dl className="share-totals" aria-label={t("Tổng cộng")}>
        {(
          [
            ["Mẫu đã gửi", totals.templates],
            ["Đã duyệt", totals.approved],
            ["Chờ duyệt", totals.pending],
            ["Lượt dùng", totals.uses],
          ] as const
        ).map(([label, value]) => (
          <div key={label}>
            <dt>{t(label)}</dt>
            <dd>{fmtNumber(value)}</dd>
          </div>
        ))}
      </dl>
      {mine.length === 0 ? (
        <p className="muted">
          {t('Bạn chưa chia sẻ mẫu nào. Bấm chuột phải vào một mẫu trong "Mẫu của tôi" rồi chọn chia sẻ.')}
        </p>
      ) : (
        <table className="share-table">
          <thead>
            <tr>
              <th scope="col">{t("Tên mẫu")}</th>
              <th scope="col">{t("Trạng thái")}</th>
              <th scope="col">{t("Lượt dùng")}</th>
              <th scope="col">{t("7 ngày qua")}</th>
            </tr>
          </thead>
          <tbody>
            {mine.map((submission) => (
              <tr key={submission.id}>
                <td>
                  {submission.name}
                  <div className="muted">{fmtDate(submission.createdAt)}</div>
                </td>
                <td>
                  {t(STATUS_LABELS[submission.status])}
                  {(submission.status === "rejected" || submission.status === "removed") && submission.reason && (
                    <div className="muted">{submission.reason}</div>
                  )}
                </td>
                <td>{fmtNumber(submission.uses)}</td>
                <td>{fmtNumber(submission.usesLast7Days)}</td>
              </tr>
            ))}
          </tbody>
        </table>
      )}
      <h3>{t("Hồ sơ tác giả")}</h3>
      <p className="muted">{t("Tuỳ chọn. Bật công khai để tên studio và link của bạn hiện trên các mẫu đã duyệt.")}</p>
      <AuthorProfileForm />
      <div className="dialog-actions">
        <button type="button" className="btn" onClick={onClose}>
          {t("Đóng")}
        </button>
      </div>
    </Modal>
  );
}
