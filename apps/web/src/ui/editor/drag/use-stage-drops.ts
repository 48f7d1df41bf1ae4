import type { PickedPhoto } from "@quilmora/application";
import { placePhoto, setTextPhoto, type Album, type Element, type ElementPath } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { useCallback, useLayoutEffect, useRef, useState, type DragEvent } from "react";
import { useServices } from "../../app-context";
import { usePhotoImport } from "../../photos/use-photo-import";
import type { EditorApi } from "../editor-types";
import {
  ASSET_MIME,
  isAssetDrag,
  isFilesDrag,
  isMultiPhotoDrag,
  isPhotoDrag,
  readDraggedAsset,
  readDraggedPhotos,
} from "./drag-data";
import type { DropHighlight } from "./drop-label";
import { assetTargetAt, insertAsset } from "./insert-asset";

/** A point in percent of the trim, or none when the trim is not laid out. */
export type TrimPoint = (event: { clientX: number; clientY: number }) => { px: number; py: number } | null;

export interface StageDrops {
  /** The frame a drop would land in. */
  readonly target: string | null;
  readonly highlight: DropHighlight | null;
  /** Handlers of the whole stage area. */
  readonly area: {
    onDragOver(event: DragEvent): void;
    onDragLeave(event: DragEvent): void;
    onDrop(event: DragEvent): void;
  };
  /** Handlers of one frame: photo elements and unlocked texts take drops. */
  frame(
    element: Element,
    path: ElementPath,
  ): {
    onDragOver(event: DragEvent): void;
    onDragLeave(): void;
    onDrop(event: DragEvent): void;
  };
}

const typesOf = (event: DragEvent): string[] => [...event.dataTransfer.types];
const albumPhotoIds = (album: Album | null | undefined) => new Set((album?.photos ?? []).map((photo) => photo.id));

/** What the stage does with photos, personal images and files dragged onto it. */
export function useStageDrops(editor: EditorApi, trimPoint: TrimPoint): StageDrops {
  const services = useServices();
  const [target, setTarget] = useState<string | null>(null);
  const [highlight, setHighlight] = useState<DropHighlight | null>(null);
  const latest = useRef(editor);
  useLayoutEffect(() => {
    latest.current = editor;
  });
  const running = useRef(false);
  // The photos of a drop join the album as they are done; they are placed together once the import is over,
  // unless the editor was left meanwhile.
  const imports = usePhotoImport(() => latest.current.hold?.() ?? null);
  const importFiles = imports.importFiles;

  const importDropped = useCallback(
    (event: DragEvent, frame: ElementPath | null) => {
      const { notify } = latest.current;
      if (running.current) {
        notify(t("Đang nhập ảnh vừa thả…"));
        return;
      }
      // Taken inside the drop event: the browser withdraws the drag data once it ends.
      const taking = services.photosFromDrop(event.dataTransfer);
      running.current = true;
      void (async () => {
        try {
          const entries: PickedPhoto[] = await taking;
          if (entries.length === 0) return;
          notify(t("Đang nhập ảnh vừa thả…"));
          const outcome = await importFiles(entries);
          if (outcome.left) return;
          const current = latest.current;
          // Files refused, for a full album or any other cause, are told in the photo column's notes.
          const full = outcome.failed.filter((failure) => failure.albumFull);
          const photos = outcome.photos;
          if (photos.length === 0) {
            if (full.length === 0)
              current.notify(
                t("Chưa nhập được ảnh nào. Thử thêm ảnh bằng nút ở cột ảnh bên trái để xem lý do cụ thể."),
              );
            return;
          }
          if (frame) {
            const first = photos[0]!.id;
            current.commit((album) => placePhoto(album, frame, first));
            current.setSelection(frame);
            if (photos.length > 1 && full.length === 0) {
              current.notify(t("Đã đặt ảnh vào ô. Các ảnh còn lại nằm trong cột ảnh."));
            }
            return;
          }
          current.arrangePhotos(
            photos.map((photo) => photo.id),
            "add",
          );
        } finally {
          running.current = false;
        }
      })();
    },
    [services, importFiles],
  );

  const area: StageDrops["area"] = {
    onDragOver(event) {
      const types = typesOf(event);
      let next: DropHighlight | null;
      if (isAssetDrag(types)) next = null;
      else if (isFilesDrag(types)) next = "files";
      else if (isPhotoDrag(types)) next = isMultiPhotoDrag(types) ? "multi" : "single";
      else return;
      event.preventDefault();
      event.dataTransfer.dropEffect = "copy";
      setHighlight(next);
    },
    onDragLeave(event) {
      // Entering one of the area's own children is not leaving it.
      const into = event.relatedTarget;
      if (into instanceof Node && event.currentTarget.contains(into)) return;
      setHighlight(null);
      setTarget(null);
    },
    onDrop(event) {
      setHighlight(null);
      setTarget(null);
      const types = typesOf(event);
      const current = latest.current;
      if (isAssetDrag(types)) {
        event.preventDefault();
        const asset = readDraggedAsset(event.dataTransfer.getData(ASSET_MIME));
        const point = trimPoint(event);
        const spread = current.spread;
        if (!asset || !point || !spread) return;
        const at = assetTargetAt(spread.panes, point.px, point.py);
        if (at) insertAsset(current, services.id, asset, at);
        return;
      }
      if (isFilesDrag(types)) {
        event.preventDefault();
        importDropped(event, null);
        return;
      }
      if (!isPhotoDrag(types)) return;
      event.preventDefault();
      const ids = readDraggedPhotos(event.dataTransfer, albumPhotoIds(current.album));
      if (ids.length === 0) return;
      current.arrangePhotos(ids, ids.length >= 2 ? "replace" : "add");
    },
  };

  const frame: StageDrops["frame"] = (element, path) => ({
    onDragOver(event) {
      const types = typesOf(event);
      const files = isFilesDrag(types);
      // Files go only into photo frames; several photos are laid out by the whole spread.
      if (files ? element.type !== "photo" : !isPhotoDrag(types) || isMultiPhotoDrag(types)) return;
      event.preventDefault();
      event.stopPropagation();
      event.dataTransfer.dropEffect = "copy";
      setTarget(element.id);
      setHighlight(null);
    },
    onDragLeave() {
      setTarget((id) => (id === element.id ? null : id));
    },
    onDrop(event) {
      setTarget(null);
      const types = typesOf(event);
      if (isFilesDrag(types)) {
        if (element.type !== "photo") return;
        event.preventDefault();
        event.stopPropagation();
        setHighlight(null);
        importDropped(event, path);
        return;
      }
      if (!isPhotoDrag(types)) return;
      const current = latest.current;
      const ids = readDraggedPhotos(event.dataTransfer, albumPhotoIds(current.album));
      const only = ids.length === 1 ? ids[0]! : null;
      if (only === null) return;
      event.preventDefault();
      event.stopPropagation();
      setHighlight(null);
      current.commit((album) =>
        element.type === "text" ? setTextPhoto(album, path, only) : placePhoto(album, path, only),
      );
      current.setSelection(path);
    },
  });

  return { target, highlight, area, frame };
}
