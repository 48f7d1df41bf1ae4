import type { PhotoRef } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { memo, type DragEvent, type MouseEvent } from "react";
import { Check, StarIcon } from "../../kit/icons";
import { PhotoThumb } from "../../views/photo-thumb";
import { useSession } from "../../app-context";
import { VarsheenPhotoMarks, varsheenPhotoNote } from "../../varsheen/photo-marks";

export const TILE_PX = 104;

/** The tray's handlers; one stable object for every tile, so a tile draws again only when its own facts change. */
export interface TileHandlers {
  click(photoId: string, event: MouseEvent): void;
  doubleClick(photoId: string): void;
  menu(photoId: string, event: MouseEvent): void;
  dragStart(photoId: string, event: DragEvent): void;
  dragEnd(event: DragEvent): void;
}

export interface PhotoTileProps {
  readonly photo: PhotoRef;
  readonly count: number;
  /** 1-based place in the picked set; 0 when not picked. */
  readonly pickOrder: number;
  /** "Cmd" on a Mac. */
  readonly mod: string;
  readonly handlers: TileHandlers;
}

const withMod = (text: string, mod: string) => (mod === "Ctrl" ? text : text.replaceAll("Ctrl", mod));

export function tileTitle(photo: PhotoRef, count: number, mod: string): string {
  return [
    count > 0 ? t("{name} · đã dùng {n} lần", { name: photo.name, n: count }) : photo.name,
    withMod(t("Ctrl + bấm để chọn nhiều ảnh, rồi kéo cả nhóm vào trang"), mod),
    t("Bấm đúp hoặc chuột phải để xem ảnh lớn"),
  ].join("\n");
}

export function tileLabel(photo: PhotoRef, count: number, mod: string): string {
  return (
    photo.name +
    (photo.favorite ? t(", yêu thích") : "") +
    (count > 0 ? t(", đã dùng {n} lần", { n: count }) : t(", chưa dùng")) +
    withMod(t(". Bấm để đưa vào trang, Ctrl và bấm để chọn nhiều."), mod)
  );
}

/** One thumbnail of the tray: a button that places the photo and a drag source. */
export const PhotoTile = memo(function PhotoTile({ photo, count, pickOrder, mod, handlers }: PhotoTileProps) {
  const { clientNotes } = useSession();
  const classes = ["tray-tile", count > 0 ? "used" : "", pickOrder > 0 ? "picked" : ""].filter(Boolean).join(" ");
  return (
    <li className={classes}>
      <button
        type="button"
        className="tray-photo"
        data-photo-id={photo.id}
        draggable
        aria-pressed={pickOrder > 0}
        aria-label={tileLabel(photo, count, mod) + varsheenPhotoNote(photo, clientNotes)}
        title={tileTitle(photo, count, mod)}
        onClick={(event) => handlers.click(photo.id, event)}
        onDoubleClick={() => handlers.doubleClick(photo.id)}
        onContextMenu={(event) => handlers.menu(photo.id, event)}
        onDragStart={(event) => handlers.dragStart(photo.id, event)}
        onDragEnd={handlers.dragEnd}
      >
        <PhotoThumb photoId={photo.id} size={TILE_PX} />
        {photo.favorite ? <StarIcon aria-hidden="true" size={14} className="tray-badge tray-fav ic ic-filled" /> : null}
        <VarsheenPhotoMarks photo={photo} compact />
        {count > 0 ? (
          <span className="tray-badge tray-used" aria-hidden="true">
            <Check size={12} />
            {count >= 2 ? count : null}
          </span>
        ) : null}
        {pickOrder > 0 ? (
          <span className="tray-badge tray-order" aria-hidden="true">
            {pickOrder}
          </span>
        ) : null}
      </button>
    </li>
  );
});
