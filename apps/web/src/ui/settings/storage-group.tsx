import type { OriginalsSummary, StorageEstimate } from "@quilmora/application";
import { getLang, t } from "@quilmora/i18n";
import { useCallback, useEffect, useState } from "react";
import { useServices } from "../app-context";
import { AutoBackupCard } from "./auto-backup-card";
import { formatBytes, originalsLine, usedPercent, type NumberForm } from "./storage-format";

/** Pending while asked, "none" when the answer could not be had. */
type Answer<T> =
  { readonly state: "pending" } | { readonly state: "none" } | { readonly state: "known"; readonly value: T };

const PENDING = { state: "pending" } as const;
const known = <T,>(value: T | null): Answer<T> => (value === null ? { state: "none" } : { state: "known", value });

/** How much space the albums take here; in a browser also whether it promised to keep them. */
export function StorageGroup() {
  const { storage, isDesktop } = useServices();
  const form: NumberForm = getLang() === "en" ? "en-US" : "vi-VN";
  const [estimate, setEstimate] = useState<Answer<StorageEstimate>>(PENDING);
  const [kept, setKept] = useState<Answer<boolean>>(PENDING);
  const [originals, setOriginals] = useState<Answer<OriginalsSummary>>(PENDING);

  const ask = useCallback(() => {
    const none = () => ({ state: "none" }) as const;
    void storage.estimate().then(
      (value) => setEstimate(known(value)),
      () => setEstimate(none()),
    );
    if (isDesktop) {
      // Without a ledger to ask there is no originals line at all, rather than one saying the app did not answer.
      void storage.originals?.().then(
        (value) => setOriginals(known(value)),
        () => setOriginals(none()),
      );
    } else
      void storage.persisted().then(
        (value) => setKept(known(value)),
        () => setKept(none()),
      );
  }, [storage, isDesktop]);

  useEffect(ask, [ask]);

  const used = estimate.state === "known" ? formatBytes(estimate.value.usage, form) : "";
  return (
    <>
      <section className="set-card">
        <h3 className="set-card-title">{t("Dung lượng trên máy này")}</h3>
        {estimate.state === "pending" ? <p role="status">{t("Đang xem dung lượng…")}</p> : null}
        {isDesktop ? (
          <>
            {estimate.state === "none" ? <p>{t("Chưa xem được dung lượng album và ảnh xem trước.")}</p> : null}
            {estimate.state === "known" ? (
              <p>{t("Album và ảnh xem trước trong app đang chiếm {used}.", { used })}</p>
            ) : null}
            {originals.state === "none" ? (
              <p>{t("Chưa xem được ảnh gốc: app chưa trả lời. Hãy mở lại Quilmora.")}</p>
            ) : null}
            {originals.state === "known" ? <p>{originalsLine(originals.value, form, t)}</p> : null}
          </>
        ) : (
          <>
            {estimate.state === "none" ? <p>{t("Trình duyệt này không cho biết dung lượng đã dùng.")}</p> : null}
            {estimate.state === "known" ? (
              <>
                <p>
                  {t("Album và ảnh đang chiếm {used}, trình duyệt cho dùng tối đa khoảng {quota}.", {
                    used,
                    quota: formatBytes(estimate.value.quota, form),
                  })}
                </p>
                <UsedBar percent={usedPercent(estimate.value.usage, estimate.value.quota)} />
              </>
            ) : null}
            {kept.state === "known" && kept.value ? (
              <p className="muted">
                {t("Trình duyệt đã được dặn giữ dữ liệu album lâu dài, không tự dọn khi máy thiếu chỗ.")}
              </p>
            ) : null}
            {kept.state === "known" && !kept.value ? (
              <div className="set-warn">
                <p>
                  {t(
                    "Trình duyệt chưa hứa giữ dữ liệu album lâu dài: khi máy thiếu chỗ, nó có thể tự dọn. Hãy xin giữ lâu dài, và sao lưu album ra thư mục.",
                  )}
                </p>
                <button type="button" className="btn" onClick={() => void storage.requestPersist().finally(ask)}>
                  {t("Xin giữ dữ liệu lâu dài")}
                </button>
              </div>
            ) : null}
            {kept.state === "none" ? (
              <p className="muted">{t("Trình duyệt này không cho biết dữ liệu có được giữ lâu dài không.")}</p>
            ) : null}
          </>
        )}
      </section>
      <AutoBackupCard />
    </>
  );
}

function UsedBar({ percent }: { percent: number }) {
  return (
    <div
      className="set-bar"
      role="progressbar"
      aria-label={t("Dung lượng đã dùng")}
      aria-valuemin={0}
      aria-valuemax={100}
      aria-valuenow={percent}
    >
      <span style={{ width: `${Math.max(1, percent)}%` }} />
    </div>
  );
}
