import type { PickedPhoto } from "@quilmora/application";
import { matchSelection, parseSelectionList } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { useId, useMemo, useRef, useState } from "react";
import { useServices } from "../app-context";
import { Modal } from "../kit/modal";

/** Missing names listed before "…". */
const MISSING_SHOWN = 12;
const PHOTO_NAME = /\.(?:jpe?g|png|webp)$/i;

export interface SelectionImportDialogProps {
  /** The matched picked photos, with their file links where the picker gave them. */
  readonly onImport: (photos: readonly PickedPhoto[]) => void;
  readonly onClose: () => void;
}

interface NamedPick {
  readonly name: string;
  readonly photo: PickedPhoto;
}

/** The client's picks from a pasted file name list and a folder of originals on this computer; nothing leaves it. */
export function SelectionImportDialog({ onImport, onClose }: SelectionImportDialogProps) {
  const { pickPhotoFolder } = useServices();
  const ids = { title: useId(), list: useId() };
  const [text, setText] = useState("");
  const [folder, setFolder] = useState<readonly NamedPick[] | null>(null);
  const field = useRef<HTMLInputElement>(null);
  const keys = useMemo(() => parseSelectionList(text), [text]);
  const match = useMemo(() => (folder && keys.length > 0 ? matchSelection(folder, keys) : null), [folder, keys]);

  const take = (photos: readonly PickedPhoto[]) => {
    // A folder without photos changes nothing.
    if (photos.length > 0) setFolder(photos.map((photo) => ({ name: photo.file.name, photo })));
  };

  const choose = async () => {
    let picked: PickedPhoto[] | null = null;
    try {
      picked = await pickPhotoFolder();
    } catch {
      // A failing picker falls back to the directory field.
    }
    if (picked === null) field.current?.click();
    else take(picked);
  };

  const missing = match?.missing ?? [];
  return (
    <Modal onClose={onClose} labelledBy={ids.title} className="varsheen-selection">
      <h2 id={ids.title} className="dialog-title">
        {t("Nhập ảnh khách đã chọn")}
      </h2>
      <p className="muted">
        {t(
          "Trên Varsheen, lọc ảnh khách thích rồi chép danh sách tên file. Ảnh được lấy từ thư mục ảnh gốc trên máy bạn, không tải lên mạng.",
        )}
      </p>
      <ol className="varsheen-steps">
        <li>
          <label htmlFor={ids.list}>{t("Dán danh sách tên ảnh khách chọn")}</label>
          <textarea
            id={ids.list}
            className="input"
            rows={4}
            placeholder="IMG_0012, IMG_0045, IMG_0101"
            value={text}
            onChange={(event) => setText(event.target.value)}
          />
          <p className="hint">
            {keys.length > 0
              ? t("{n} tên ảnh", { n: keys.length })
              : t("Tên cách nhau bằng dấu phẩy hoặc xuống dòng; có hay không có đuôi .jpg đều được.")}
          </p>
        </li>
        <li>
          <span>{t("Chọn thư mục ảnh gốc")}</span>
          <button type="button" className="btn" onClick={() => void choose()}>
            {folder ? t("Chọn thư mục khác") : t("Chọn thư mục")}
          </button>
          {folder ? <span className="muted">{t("{n} ảnh trong thư mục", { n: folder.length })}</span> : null}
          <input
            ref={field}
            type="file"
            hidden
            multiple
            data-testid="selection-folder-field"
            {...{ webkitdirectory: "" }}
            onChange={(event) => {
              const files = [...(event.currentTarget.files ?? [])].filter((file) => PHOTO_NAME.test(file.name));
              event.currentTarget.value = "";
              take(files.map((file) => ({ file })));
            }}
          />
        </li>
      </ol>
      {match ? (
        <div className="varsheen-selection-match" role="status">
          <p>{t("Tìm thấy {a} trên {b} ảnh", { a: match.matched.length, b: keys.length })}</p>
          {missing.length > 0 ? (
            <p className="muted">
              {t("Chưa thấy: {list}", {
                list: missing.slice(0, MISSING_SHOWN).join(", ") + (missing.length > MISSING_SHOWN ? "…" : ""),
              })}
            </p>
          ) : null}
        </div>
      ) : null}
      <div className="dialog-actions">
        <button type="button" className="btn" onClick={onClose}>
          {t("Huỷ")}
        </button>
        <button
          type="button"
          className="btn btn-primary"
          disabled={!match || match.matched.length === 0}
          onClick={() => match && onImport(match.matched.map((entry) => entry.photo))}
        >
          {t("Nhập {n} ảnh", { n: match?.matched.length ?? 0 })}
        </button>
      </div>
    </Modal>
  );
}
