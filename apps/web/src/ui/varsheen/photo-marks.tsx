import type { VarsheenChanges } from "@quilmora/application";
import { photoComment, type PhotoRef } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { useSession } from "../app-context";
import { IconButton } from "../kit/icon-button";
import { ClientNoteIcon, UnpickedIcon, VarsheenImportIcon } from "../kit/icons";
import { Note } from "./connect";
import "./varsheen.css";

/** The accessible-name tail of a photo: what the client did on the partner service. */
export function varsheenPhotoNote(photo: PhotoRef, showComments: boolean): string {
  const comment = showComments ? photoComment(photo) : null;
  const parts = [
    photo.varsheen?.unpicked ? t("khách đã bỏ chọn trên Varsheen") : "",
    comment === null ? "" : t("khách góp ý: {text}", { text: comment }),
  ].filter((part) => part !== "");
  return parts.length > 0 ? `, ${parts.join(", ")}` : "";
}

/** The broken heart of an un-picked photo and the client's note, on grid cells and tray thumbnails. */
export function VarsheenPhotoMarks({
  photo,
  compact = false,
}: {
  readonly photo: PhotoRef;
  readonly compact?: boolean;
}) {
  const { clientNotes } = useSession();
  const unpicked = photo.varsheen?.unpicked === true;
  const comment = clientNotes ? photoComment(photo) : null;
  if (!unpicked && comment === null) return null;
  return (
    <span className={compact ? "varsheen-marks compact" : "varsheen-marks"}>
      {unpicked ? (
        <span className="varsheen-mark unpicked" title={t("Khách đã bỏ chọn ảnh này trên Varsheen")}>
          <UnpickedIcon aria-hidden="true" size={14} className="ic" />
        </span>
      ) : null}
      {comment === null ? null : (
        <span className="varsheen-mark comment" title={comment}>
          <ClientNoteIcon aria-hidden="true" size={14} className="ic" />
          {compact ? null : <span className="varsheen-mark-text">{comment}</span>}
        </span>
      )}
    </span>
  );
}

/** Shows or hides the client's notes on photos; hidden while no photo has one. */
export function ClientNotesToggle({ count }: { readonly count: number }) {
  const { clientNotes, setClientNotes } = useSession();
  if (count === 0) return null;
  const label = clientNotes
    ? t("Ẩn góp ý của khách trên ảnh ({n} ảnh có góp ý)", { n: count })
    : t("Hiện góp ý của khách trên ảnh ({n} ảnh có góp ý)", { n: count });
  return (
    <IconButton
      icon={ClientNoteIcon}
      label={label}
      short={t("Góp ý")}
      pressed={clientNotes}
      active={clientNotes}
      onClick={() => setClientNotes(!clientNotes)}
    />
  );
}

export function varsheenChangesText(changes: VarsheenChanges): string {
  const parts = [
    changes.toAdd.length > 0 ? t("chọn thêm {n} ảnh", { n: changes.toAdd.length }) : "",
    changes.unpicked > 0 ? t("bỏ chọn {n} ảnh", { n: changes.unpicked }) : "",
    changes.repicked > 0 ? t("chọn lại {n} ảnh", { n: changes.repicked }) : "",
    changes.comments > 0 ? t("{n} góp ý mới", { n: changes.comments }) : "",
  ].filter((part) => part !== "");
  return t("Khách vừa đổi trên Varsheen: {list}.", { list: parts.join(", ") });
}

export interface VarsheenSyncNoteProps {
  readonly changes: VarsheenChanges | null;
  /** An import runs: the new photos wait. */
  readonly busy: boolean;
  readonly onAdd: () => void;
  readonly onClose: () => void;
}

/** What the client changed since the album was last compared with the partner album. */
export function VarsheenSyncNote({ changes, busy, onAdd, onClose }: VarsheenSyncNoteProps) {
  if (!changes) return null;
  const text = varsheenChangesText(changes);
  return (
    <Note tone="info" role="status" onClose={onClose}>
      {changes.unpicked > 0 ? `${text} ${t("Ảnh bị bỏ chọn vẫn ở trong album, có dấu trái tim vỡ.")}` : text}
      {changes.toAdd.length > 0 ? (
        <IconButton
          icon={VarsheenImportIcon}
          label={t("Lấy {n} ảnh mới", { n: changes.toAdd.length })}
          size="sm"
          disabled={busy}
          onClick={onAdd}
        >
          {t("Lấy {n} ảnh mới", { n: changes.toAdd.length })}
        </IconButton>
      ) : null}
    </Note>
  );
}
