import type { AppError, LeftFile } from "@quilmora/application";
import { t } from "@quilmora/i18n";
import type { ReactNode } from "react";
import { ErrorNote } from "../error-note";
import { IconButton } from "../kit/icon-button";
import { Close, WarnIcon } from "../kit/icons";
import { ImportErrorNotes } from "./import-error-notes";
import type { ImportLeftoversView, MissingFiles } from "./use-import-leftovers";

const NAMES_SHOWN = 8;

const namesOf = (files: readonly LeftFile[]) =>
  files
    .slice(0, NAMES_SHOWN)
    .map((file) => file.name)
    .join(", ") + (files.length > NAMES_SHOWN ? "…" : "");

function LeftoversNote({
  title,
  hint,
  files,
  action,
  onClose,
  className,
}: {
  readonly title: string;
  readonly hint: string;
  readonly files: readonly LeftFile[];
  readonly action: ReactNode;
  readonly onClose: () => void;
  readonly className: string;
}) {
  return (
    <section className={`error-note tone-warn ${className}`} role="status">
      <header className="error-note-head">
        <WarnIcon aria-hidden="true" size={20} className="ic ic-filled" />
        <strong className="error-note-title">{title}</strong>
        <IconButton icon={Close} label={t("Đóng")} size="sm" onClick={onClose} />
      </header>
      <p className="error-note-hint">{hint}</p>
      <p className="error-note-hint muted">{t("Chưa nhập: {names}", { names: namesOf(files) })}</p>
      <footer className="error-note-foot">{action}</footer>
    </section>
  );
}

/**
 * Files picked on this computer that an import cut short never brought into the album, with the way to add them:
 * picking them again adds only what the album lacks.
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
  return (
    <LeftoversNote
      className="import-leftovers"
      title={t("{n} trong {total} ảnh đã chọn chưa được nhập", { n: missing.files.length, total: missing.picked })}
      hint={t(
        "Lần nhập ảnh trước dừng giữa chừng. Chọn lại các ảnh đó (chọn lại cả lượt cũng được): ảnh đã có trong album không bị thêm lần nữa.",
      )}
      files={missing.files}
      onClose={onClose}
      action={
        <button type="button" className="btn btn-small" disabled={busy} onClick={onPickAgain}>
          {t("Chọn lại ảnh")}
        </button>
      }
    />
  );
}

/** Files of a partner download cut short, which the download fetches again: they were never on this computer. */
export function PartnerLeftoversNote({
  files,
  onFetchAgain,
  onClose,
  busy = false,
}: {
  readonly files: readonly LeftFile[];
  readonly onFetchAgain: () => void;
  readonly onClose: () => void;
  /** A partner download runs. */
  readonly busy?: boolean;
}) {
  return (
    <LeftoversNote
      className="import-leftovers partner-leftovers"
      title={t("{n} ảnh lấy từ Varsheen chưa được nhập", { n: files.length })}
      hint={t(
        'Lần lấy ảnh từ Varsheen trước dừng giữa chừng. Bấm "Lấy lại từ Varsheen": ảnh đã có trong album không bị thêm lần nữa.',
      )}
      files={files}
      onClose={onClose}
      action={
        <button type="button" className="btn btn-small" disabled={busy} onClick={onFetchAgain}>
          {t("Lấy lại từ Varsheen")}
        </button>
      }
    />
  );
}

/** The album's last save, as it closed with no screen showing it, failed: what it held since is not in it. */
export function UnsavedAlbumNote({ error, onClose }: { readonly error: AppError; readonly onClose: () => void }) {
  return (
    <ErrorNote
      error={error}
      onClose={onClose}
      texts={{
        title: t("Thay đổi cuối của album chưa lưu được"),
        hint: t(
          "Lần lưu lúc album đóng lại không thành công, nên album mở lại như lần lưu trước đó. Kiểm tra ổ đĩa còn chỗ trống.",
        ),
      }}
    />
  );
}

/**
 * What the album's record tells of its imports, wherever its photos are shown: a failed last save, the files
 * refused, and the files picked on this computer that were never imported, with the way to pick them again.
 */
export function AlbumImportNotes({
  leftovers,
  busy,
  onPickAgain,
}: {
  readonly leftovers: ImportLeftoversView;
  /** An import runs: picking again waits for it. */
  readonly busy: boolean;
  readonly onPickAgain: () => void;
}) {
  return (
    <>
      {leftovers.unsaved ? <UnsavedAlbumNote error={leftovers.unsaved} onClose={leftovers.dismissUnsaved} /> : null}
      {leftovers.refused ? (
        <ImportErrorNotes
          groups={leftovers.refused.groups}
          total={leftovers.refused.total}
          onClose={leftovers.dismissRefused}
        />
      ) : null}
      {leftovers.missing ? (
        <ImportLeftoversNote
          missing={leftovers.missing}
          busy={busy}
          onPickAgain={onPickAgain}
          onClose={() => leftovers.dismissMissing()}
        />
      ) : null}
    </>
  );
}

/** Whether the album's record has anything to tell on its screens (partner downloads aside). */
export const hasImportNotes = (leftovers: ImportLeftoversView): boolean =>
  Boolean(leftovers.unsaved || leftovers.refused || leftovers.missing);
