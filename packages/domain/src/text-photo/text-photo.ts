import type { Album } from "../album/album-types";
import { photoById } from "../album/album-queries";
import type { ElementPath } from "../edit/edit-types";
import { findElement, updateElement } from "../edit/element-edits";
import { DEFAULT_CROP, type Crop, type TextElement, type TextTint } from "../elements/element-types";

/** The overlays offered when the user switches one on for a photo in text. */
export const DEFAULT_TINT = {
  solid: { kind: "solid", color: "#000000", opacity: 0.25 },
  gradient: { kind: "gradient", from: "#C8302F", to: "#1C1C1E", angle: 180, opacity: 0.5 },
} as const satisfies Record<TextTint["kind"], TextTint>;

const MASK_ZOOM_MAX = 5;

/** A template's photo-in-text slot counts even while it waits for a photo. */
export function textHasPhoto(text: Pick<TextElement, "maskSlot" | "maskPhotoId">): boolean {
  return text.maskSlot !== null || text.maskPhotoId !== null;
}

const HEX = /^#[0-9A-Fa-f]{6}$/;
const round3 = (value: number) => Math.round(value * 1000) / 1000;

/** A tint as it may be stored: opacity within 0 to 1, "#RRGGBB" colours in capitals, whole angles of 0 to 359. */
export function normalizeTint(tint: TextTint | null | undefined): TextTint | null {
  if (!tint) return null;
  const opacity = Number.isFinite(tint.opacity) ? round3(Math.min(1, Math.max(0, tint.opacity))) : 0;
  switch (tint.kind) {
    case "solid":
      return HEX.test(tint.color) ? { kind: "solid", color: tint.color.toUpperCase(), opacity } : null;
    case "gradient": {
      if (!HEX.test(tint.from) || !HEX.test(tint.to)) return null;
      // A non-finite angle would leave an album the schema refuses to save.
      const angle = Number.isFinite(tint.angle) ? ((Math.round(tint.angle) % 360) + 360) % 360 : 0;
      return { kind: "gradient", from: tint.from.toUpperCase(), to: tint.to.toUpperCase(), angle, opacity };
    }
    default: {
      const unknown: never = tint;
      return unknown;
    }
  }
}

function textAt(album: Album, path: ElementPath): TextElement | undefined {
  const element = findElement(album, path);
  return element?.type === "text" ? element : undefined;
}

/** Fills the letters with one of the album's photos, centred; the zoom stays when a photo was already shown. */
export function setTextPhoto(album: Album, path: ElementPath, photoId: string): Album {
  const text = textAt(album, path);
  if (!text || !photoById(album, photoId) || text.maskPhotoId === photoId) return album;
  const zoom = text.maskPhotoId !== null ? text.maskCrop.zoom : 1;
  return updateElement(album, path, { maskPhotoId: photoId, maskCrop: { x: 50, y: 50, zoom } });
}

/** The text returns to its solid colour. */
export function clearTextPhoto(album: Album, path: ElementPath): Album {
  const text = textAt(album, path);
  if (!text || !textHasPhoto(text)) return album;
  return updateElement(album, path, { maskSlot: null, maskPhotoId: null, maskCrop: DEFAULT_CROP, maskTint: null });
}

export function setTextTint(album: Album, path: ElementPath, tint: TextTint | null): Album {
  const text = textAt(album, path);
  if (!text || !textHasPhoto(text)) return album;
  const next = normalizeTint(tint);
  const current = text.maskTint ?? null;
  if (JSON.stringify(next) === JSON.stringify(current)) return album;
  return updateElement(album, path, { maskTint: next });
}

const clampOr = (value: number, lo: number, hi: number) =>
  Number.isFinite(value) ? Math.min(hi, Math.max(lo, value)) : lo;

/** The given parts replace the current framing of the photo in the letters, each kept within its range. */
export function setTextPhotoCrop(album: Album, path: ElementPath, crop: Partial<Crop>): Album {
  const text = textAt(album, path);
  if (!text || !textHasPhoto(text)) return album;
  const merged = { ...text.maskCrop, ...crop };
  const next: Crop = {
    x: clampOr(merged.x, 0, 100),
    y: clampOr(merged.y, 0, 100),
    zoom: clampOr(merged.zoom, 1, MASK_ZOOM_MAX),
  };
  const current = text.maskCrop;
  if (next.x === current.x && next.y === current.y && next.zoom === current.zoom) return album;
  return updateElement(album, path, { maskCrop: next });
}
