import type { MissingFiles } from "@quilmora/application";
import { t } from "@quilmora/i18n";
import { IconButton } from "../kit/icon-button";
import { Close, WarnIcon } from "../kit/icons";

const NAMES_SHOWN = 8;

/**
 * Files of an import that was cut short and never came into the album, with the way to add them: picking them
 * again adds only what the album lacks.
 */
export function ImportLeftoversNote({
  missing,
  onPickAgain,
  onClose,
  busy = false,
}: {
  readonly missing: MissingFiles;
  readonly onPickAgain: () => void;
  readonly onClose: () => void;
  /** An import runs: picking again waits for it. */
  readonly busy?: boolean;
}) {
  const { names, picked } = missing;
  const listed = names.slice(0, NAMES_SHOWN).join(", ") + (names.length > NAMES_SHOWN ? "…" : "");
  return (
    <section className="error-note tone-warn import-leftovers" role="status">
      <header className="error-note-head">
        <WarnIcon aria-hidden="true" size={20} className="ic ic-filled" />
        <strong className="error-note-title">
          {t("{n} trong {total} ảnh đã chọn chưa được nhập", { n: names.length, total: picked })}
        </strong>
        <IconButton icon={Close} label={t("Đóng")} size="sm" onClick={onClose} />
      </header>
      <p className="error-note-hint">
        {t(
          "Lần nhập ảnh trước dừng giữa chừng. Chọn lại các ảnh đó (chọn lại cả lượt cũng được): ảnh đã có trong album không bị thêm lần nữa.",
        )}
      </p>
      <p className="error-note-hint muted">{t("Chưa nhập: {names}", { names: listed })}</p>
      <footer className="error-note-foot">
        <button type="button" className="btn btn-small" disabled={busy} onClick={onPickAgain}>
          {t("Chọn lại ảnh")}
        </button>
      </footer>
    </section>
  );
}
