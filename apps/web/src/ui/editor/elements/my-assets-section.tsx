import { AppError, ASSET_ACCEPT, type PersonalAsset, type RemoveAssetResult } from "@quilmora/application";
import { t } from "@quilmora/i18n";
import { useEffect, useRef, useState, type DragEvent, type MouseEvent, type RefObject } from "react";
import { ConfirmDialog } from "../../kit/confirm-dialog";
import { ErrorNote } from "../../error-note";
import { MoreIcon, Plus } from "../../kit/icons";
import { useContextMenu } from "../../menu/context-menu";
import { SEPARATOR } from "../../menu/menu-model";
import { NameDialog } from "../../kit/name-dialog";
import { usePersonalAssets } from "../../account/use-personal-assets";
import { useServices } from "../../app-context";
import { isFilesDrag, setAssetDrag } from "../drag/drag-data";
import { insertAsset } from "../drag/insert-asset";
import type { EditorApi } from "../editor-types";
import { addNote, addProgress, mergedFailure, removeBody, withOpenAlbum, type AddNote } from "./my-assets-notes";

interface Removed {
  readonly asset: PersonalAsset;
  readonly result: RemoveAssetResult;
}

type Note =
  | { readonly kind: "added"; readonly note: AddNote }
  | { readonly kind: "removed"; readonly text: string; readonly removed: Removed };

/** A thumbnail the store drew; a user's SVG file itself never reaches the page. */
function AssetThumb({ id, thumbUrl }: { id: string; thumbUrl: (id: string) => Promise<string | null> }) {
  const [url, setUrl] = useState<string | null>(null);
  useEffect(() => {
    let live = true;
    thumbUrl(id).then(
      (found) => live && setUrl(found),
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [id, thumbUrl]);
  return url ? <img src={url} alt="" draggable={false} /> : <span className="asset-thumb-empty" />;
}

/** "Mine": the user's own images kept on this computer, reusable on every album. */
export function MyAssetsSection({ editor }: { editor: RefObject<EditorApi> }) {
  const { id: newId } = useServices();
  // The open album counts as a user of its images, with its unsaved changes.
  const [openAtStart] = useState(() => (editor.current.book ? [editor.current.book] : []));
  const assets = usePersonalAssets(openAtStart);
  const { items, progress } = assets;
  const { menu, openMenu } = useContextMenu();
  const input = useRef<HTMLInputElement>(null);
  const [error, setError] = useState<AppError | null>(null);
  const [note, setNote] = useState<Note | null>(null);
  const [renaming, setRenaming] = useState<PersonalAsset | null>(null);
  const [asking, setAsking] = useState<{ asset: PersonalAsset; body: string } | null>(null);
  const adding = progress !== null;

  const place = (asset: PersonalAsset) => insertAsset(editor.current, newId, asset);

  const addFiles = async (files: readonly File[]) => {
    if (files.length === 0 || adding) return;
    setError(null);
    setNote(null);
    const result = await assets.add(files);
    setError(mergedFailure(result.failed));
    const said = addNote(result);
    setNote(said ? { kind: "added", note: said } : null);
  };

  const askRemove = async (asset: PersonalAsset) => {
    // A failed look-up counts as no album.
    const usedIn = await assets.usage(asset.id).catch(() => []);
    setAsking({ asset, body: removeBody(withOpenAlbum(usedIn, editor.current.album, asset.id)) });
  };

  const remove = async (asset: PersonalAsset) => {
    setAsking(null);
    const album = editor.current.album;
    try {
      const result = await assets.remove(asset.id, album ? [album] : []);
      const text =
        result.mode === "hidden"
          ? t('Đã cất "{name}" khỏi kho. File vẫn giữ trên máy để {n} album đang dùng in đúng.', {
              name: asset.name,
              n: result.usedIn.length,
            })
          : t('Đã xoá "{name}" khỏi kho.', { name: asset.name });
      setNote({ kind: "removed", text, removed: { asset, result } });
    } catch (failure) {
      const message = failure instanceof Error ? failure.message : String(failure);
      setError(new AppError("QMR-302", `${asset.name}: ${message}`));
    }
  };

  const undoRemove = ({ asset, result }: Removed) => {
    setNote(null);
    assets.undoRemove(asset.id, result).catch(() => undefined);
  };

  const options = (event: MouseEvent<HTMLElement>, asset: PersonalAsset) =>
    openMenu(event, [
      { label: t("Đặt vào trang"), onSelect: () => place(asset) },
      SEPARATOR,
      { label: t("Đổi tên"), onSelect: () => setRenaming(asset) },
      { label: t("Xoá khỏi kho"), danger: true, onSelect: () => void askRemove(asset) },
    ]);

  const takeFiles = (event: DragEvent) => {
    if (!isFilesDrag([...event.dataTransfer.types])) return false;
    // Files dropped here are for My images, never for the stage behind.
    event.preventDefault();
    event.stopPropagation();
    return true;
  };

  const shown = progress ? addProgress(progress.done, progress.total) : null;
  return (
    <section
      className="my-assets"
      aria-label={t("Của tôi")}
      onDragOver={(event) => {
        if (takeFiles(event)) event.dataTransfer.dropEffect = "copy";
      }}
      onDrop={(event) => {
        if (takeFiles(event)) void addFiles([...event.dataTransfer.files]);
      }}
    >
      <div className="section-head">
        <h3>{t("Của tôi")}</h3>
        {items && items.length > 0 && (
          <button
            type="button"
            className="small-button"
            aria-label={t("Thêm ảnh của tôi")}
            disabled={adding}
            onClick={() => input.current?.click()}
          >
            <Plus aria-hidden="true" size={14} />
            {t("Thêm")}
          </button>
        )}
      </div>
      <input
        ref={input}
        type="file"
        multiple
        accept={ASSET_ACCEPT}
        hidden
        onChange={(event) => {
          const files = [...(event.target.files ?? [])];
          event.target.value = "";
          void addFiles(files);
        }}
      />
      {items === null ? (
        <p className="browser-hint">{t("Đang mở kho…")}</p>
      ) : items.length === 0 ? (
        <div className="my-assets-empty">
          <p>
            {t("Đặt ở đây logo studio, chữ ký, con dấu hay hoạ tiết riêng của bạn để dùng lại trên mọi album và bìa.")}
          </p>
          <button type="button" disabled={adding} onClick={() => input.current?.click()}>
            {t("Thêm ảnh của tôi")}
          </button>
          <small>{t("JPG, PNG, GIF hoặc SVG. Kéo file thả vào đây cũng được. File chỉ lưu trên máy này.")}</small>
        </div>
      ) : (
        <div className="browser-grid cols-3">
          {items.map((asset) => (
            <div key={asset.id} className="asset-cell" onContextMenu={(event) => options(event, asset)}>
              <button
                type="button"
                className="browser-cell"
                title={asset.name}
                aria-label={asset.name}
                draggable
                onDragStart={(event) => setAssetDrag(event.dataTransfer, asset)}
                onClick={() => place(asset)}
              >
                <AssetThumb id={asset.id} thumbUrl={assets.thumbUrl} />
                {asset.kind === "svg" && <span className="asset-tag">SVG</span>}
              </button>
              <span className="asset-name">{asset.name}</span>
              <button
                type="button"
                className="asset-more"
                aria-label={t("Tuỳ chọn cho {name}", { name: asset.name })}
                title={t("Tuỳ chọn")}
                onClick={(event) => options(event, asset)}
              >
                <MoreIcon aria-hidden="true" size={14} />
              </button>
            </div>
          ))}
        </div>
      )}
      {shown && (
        <div className="asset-progress" role="status">
          <span>{shown.text}</span>
          <progress value={shown.fraction} max={1} />
        </div>
      )}
      {error && <ErrorNote error={error} onClose={() => setError(null)} />}
      {note?.kind === "added" && (
        <p className={note.note.warn ? "browser-note warn" : "browser-note"} role="status">
          {note.note.text}
        </p>
      )}
      {note?.kind === "removed" && (
        <p className="browser-note" role="status">
          {note.text}{" "}
          <button type="button" className="link-button" onClick={() => undoRemove(note.removed)}>
            {t("Hoàn tác")}
          </button>
        </p>
      )}
      {renaming && (
        <NameDialog
          title={t("Đổi tên ảnh")}
          label={t("Tên ảnh")}
          initial={renaming.name}
          confirm={t("Lưu")}
          onConfirm={(name) => {
            const id = renaming.id;
            setRenaming(null);
            assets.rename(id, name).catch(() => undefined);
          }}
          onCancel={() => setRenaming(null)}
        />
      )}
      {asking && (
        <ConfirmDialog
          title={t('Xoá "{name}" khỏi Kho ảnh của tôi?', { name: asking.asset.name })}
          body={asking.body}
          confirm={t("Xoá khỏi kho")}
          danger
          onConfirm={() => void remove(asking.asset)}
          onCancel={() => setAsking(null)}
        />
      )}
      {menu}
    </section>
  );
}
