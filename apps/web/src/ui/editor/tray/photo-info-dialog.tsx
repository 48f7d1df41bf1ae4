import { toAppError, type AppError, type PhotoFileDetails } from "@quilmora/application";
import type { PhotoRef, PhotoUsage } from "@quilmora/domain";
import { getLang, t } from "@quilmora/i18n";
import { useEffect, useId, useMemo, useRef, useState } from "react";
import { useServices } from "../../app-context";
import { Modal } from "../../kit/modal";
import { formatBytes } from "../../settings/storage-format";
import { ErrorNote } from "../../error-note";
import { photoInfoRows, type InfoFormats } from "./tray-model";

export interface PhotoInfoDialogProps {
  readonly photo: PhotoRef;
  readonly usage: PhotoUsage;
  readonly onClose: () => void;
}

function infoFormats(): InfoFormats {
  const form = getLang() === "en" ? "en-US" : "vi-VN";
  return {
    number: (value, decimals) => new Intl.NumberFormat(form, { maximumFractionDigits: decimals }).format(value),
    bytes: (bytes) => formatBytes(bytes, form),
    dateTime: (ms) => new Intl.DateTimeFormat(form, { dateStyle: "medium", timeStyle: "short" }).format(ms),
  };
}

function locationNote(details: PhotoFileDetails): string {
  if (details.exists === false)
    return t("Không thấy file ở chỗ cũ: có thể đã bị dời hoặc xoá. Ảnh trong album vẫn hiện được.");
  if (details.mode === "copy")
    return t("Quilmora giữ một bản chép riêng của ảnh này, sửa file gốc ở nơi khác sẽ không làm ảnh đổi theo.");
  return t("Quilmora dùng ngay file này. Sửa và lưu đè file, ảnh trong album sẽ tự đổi theo.");
}

/** The photo's file facts; its file location only where the originals are on disk. */
export function PhotoInfoDialog({ photo, usage, onClose }: PhotoInfoDialogProps) {
  const { photoFiles } = useServices();
  const heading = useId();
  const [details, setDetails] = useState<PhotoFileDetails>({});
  const [revealError, setRevealError] = useState<AppError | null>(null);
  const body = useRef<HTMLDivElement>(null);

  // The body takes the focus, so that the dialog's facts are read first; it returns to the opener on closing.
  useEffect(() => {
    body.current?.focus({ preventScroll: true });
  }, []);

  useEffect(() => {
    let live = true;
    // A failure counts as knowing nothing more.
    photoFiles.info(photo.id).then(
      (found) => live && setDetails(found),
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [photoFiles, photo.id]);

  const rows = useMemo(() => photoInfoRows(photo, details, usage, infoFormats()), [photo, details, usage]);
  const location = photoFiles.external && details.path ? details.path : null;

  return (
    <Modal onClose={onClose} labelledBy={heading} className="photo-info">
      <h2 id={heading} className="dialog-title">
        {t("Thông tin ảnh")}
      </h2>
      <div ref={body} className="photo-info-body" tabIndex={-1}>
        <dl className="photo-info-rows">
          {rows.map((row) => (
            <div key={row.label}>
              <dt>{row.label}</dt>
              <dd>{row.value}</dd>
            </div>
          ))}
        </dl>
        {location ? (
          <section className="photo-info-location">
            <h3>{t("Vị trí file")}</h3>
            <p className="photo-info-path">{location}</p>
            <p className="muted">{locationNote(details)}</p>
            {details.exists === false ? null : (
              <button
                type="button"
                className="btn btn-small"
                onClick={() => {
                  setRevealError(null);
                  photoFiles.reveal(photo.id).catch((error: unknown) => setRevealError(toAppError(error, "QMR-217")));
                }}
              >
                {t("Mở thư mục chứa ảnh")}
              </button>
            )}
            {revealError ? <ErrorNote error={revealError} /> : null}
          </section>
        ) : null}
      </div>
      <div className="dialog-actions">
        <button type="button" className="btn" onClick={onClose}>
          {t("Đóng (Esc)")}
        </button>
      </div>
    </Modal>
  );
}
