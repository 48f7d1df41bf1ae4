import { PERSONAL_ASSET_ID } from "@quilmora/application";
import { t } from "@quilmora/i18n";
import { z } from "zod";

/** One or more photos of the album: their ids joined by ",". */
export const PHOTO_MIME = "application/x-qmr-photo";
/** Set beside the photo type when two or more photos travel; its data is their number. */
export const PHOTOS_MULTI_MIME = "application/x-qmr-photos";
/** One personal image: JSON with its id, name and pixel size. */
export const ASSET_MIME = "application/x-qmr-asset";
/** A spread moved inside the filmstrip; its data is the spread id. */
export const SPREAD_MIME = "application/x-quilmora-spread";

const NAME_MAX = 200;

/** What a drop target can read: the types while dragging, the data only at the drop. */
export interface DragData {
  readonly types: readonly string[];
  getData(type: string): string;
}

/** A personal image as its drag carries it. */
export interface DraggedAsset {
  readonly id: string;
  readonly name: string;
  readonly width: number;
  readonly height: number;
}

const draggedAssetSchema = z.object({
  id: z.string().regex(PERSONAL_ASSET_ID),
  width: z.number().positive(),
  height: z.number().positive(),
  name: z.unknown().optional(),
});

/**
 * The drag may come from another page, so only a well-formed image is taken: an id of the stored-file form and a
 * positive size; a name that is not text becomes empty.
 */
export function readDraggedAsset(raw: string): DraggedAsset | null {
  let value: unknown;
  try {
    value = JSON.parse(raw);
  } catch {
    return null;
  }
  const parsed = draggedAssetSchema.safeParse(value);
  if (!parsed.success) return null;
  const { id, width, height, name } = parsed.data;
  return { id, width, height, name: typeof name === "string" ? name.slice(0, NAME_MAX) : "" };
}

/**
 * The photo ids of a drag that belong to the album being edited, in drag order, each once. A drag from another
 * album's window would otherwise put ids into frames that export and backups cannot find.
 */
export function readDraggedPhotos(data: Pick<DragData, "getData">, photoIds: ReadonlySet<string>): string[] {
  const ids = data
    .getData(PHOTO_MIME)
    .split(",")
    .filter((id) => id !== "" && photoIds.has(id));
  return [...new Set(ids)];
}

export const hasType = (types: readonly string[], type: string): boolean => types.includes(type);

/** Files from the computer, not one of the editor's own drags. */
export function isFilesDrag(types: readonly string[]): boolean {
  return hasType(types, "Files") && !hasType(types, PHOTO_MIME) && !hasType(types, ASSET_MIME);
}

export const isPhotoDrag = (types: readonly string[]): boolean => hasType(types, PHOTO_MIME);
export const isMultiPhotoDrag = (types: readonly string[]): boolean => hasType(types, PHOTOS_MULTI_MIME);
export const isAssetDrag = (types: readonly string[]): boolean => hasType(types, ASSET_MIME);

const PICTURE_OFFSET = { x: 20, y: 16 } as const;

/** "{n} ảnh" on the action colour, held under the pointer; the browser copies it, so it goes on the next turn. */
function setCountPicture(data: DataTransfer, count: number): void {
  if (typeof data.setDragImage !== "function") return;
  const label = document.createElement("div");
  label.className = "drag-count";
  label.textContent = t("{n} ảnh", { n: count });
  Object.assign(label.style, {
    position: "fixed",
    top: "-1000px",
    left: "-1000px",
    padding: "4px 10px",
    borderRadius: "999px",
    background: "var(--accent)",
    color: "#fff",
    font: "bold 13px system-ui, sans-serif",
    whiteSpace: "nowrap",
  });
  document.body.appendChild(label);
  data.setDragImage(label, PICTURE_OFFSET.x, PICTURE_OFFSET.y);
  setTimeout(() => label.remove(), 0);
}

/** Starts a drag of album photos; several carry the count type and a count picture. */
export function setPhotoDrag(data: DataTransfer, photoIds: readonly string[]): void {
  data.effectAllowed = "copy";
  data.setData(PHOTO_MIME, photoIds.join(","));
  if (photoIds.length >= 2) {
    data.setData(PHOTOS_MULTI_MIME, String(photoIds.length));
    setCountPicture(data, photoIds.length);
  }
}

/** Starts a drag of one personal image. */
export function setAssetDrag(data: DataTransfer, asset: DraggedAsset): void {
  data.effectAllowed = "copy";
  data.setData(
    ASSET_MIME,
    JSON.stringify({ id: asset.id, name: asset.name, width: asset.width, height: asset.height }),
  );
}
