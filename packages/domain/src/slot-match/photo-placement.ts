import { paneAspect, photoById } from "../album/album-queries";
import type { Album, Pane, PhotoAnalysis, PhotoRef } from "../album/album-types";
import type { ElementPath } from "../edit/edit-types";
import { updateElement } from "../edit/element-edits";
import { mapSame, mapSpreadPanes, mapSpreads } from "../edit/map-panes";
import type { Crop, PhotoElement } from "../elements/element-types";
import { DEFAULT_CROP } from "../elements/element-types";
import { faceCropFor } from "../face-crop/face-crop";
import { withPhotoAnalysis } from "../photo-analysis/photo-analysis";

/** Within this of the default focus, a crop still counts as never touched by the user. */
const DEFAULT_CROP_TOLERANCE = 0.05;

/**
 * A fresh crop for a photo entering a slot: centred with the slot's zoom, or framed on the photo's faces at the
 * pane's true shape.
 */
export function cropForPlacedPhoto(album: Album, pane: Pane, element: PhotoElement, photo: PhotoRef | undefined): Crop {
  const base: Crop = { x: DEFAULT_CROP.x, y: DEFAULT_CROP.y, zoom: element.crop.zoom };
  return faceCropFor(element, photo, pane, paneAspect(album.spec, pane.side), base) ?? base;
}

function locate(album: Album, path: ElementPath): { pane: Pane; element: PhotoElement } | undefined {
  const pane = album.spreads.find((s) => s.id === path.spreadId)?.panes.find((p) => p.id === path.paneId);
  const element = pane?.elements.find((e) => e.id === path.elementId);
  return pane && element?.type === "photo" ? { pane, element } : undefined;
}

/**
 * The photo dropped into a slot, framed on its faces. The same album when the slot is missing (or is not a photo
 * slot) or already shows that photo.
 */
export function placePhoto(album: Album, path: ElementPath, photoId: string): Album {
  const found = locate(album, path);
  if (!found || found.element.photoId === photoId) return album;
  const crop = cropForPlacedPhoto(album, found.pane, found.element, photoById(album, photoId));
  return updateElement(album, path, { photoId, crop });
}

/** Each slot takes the other's photo (possibly none) with a crop made for it there; frames stay. */
export function swapFramePhotos(album: Album, a: ElementPath, b: ElementPath): Album {
  const first = locate(album, a);
  const second = locate(album, b);
  if (!first || !second || first.element === second.element) return album;
  const into = (target: typeof first, photoId: string | null) => ({
    photoId,
    crop: cropForPlacedPhoto(album, target.pane, target.element, photoById(album, photoId)),
  });
  const once = updateElement(album, a, into(first, second.element.photoId));
  return updateElement(once, b, into(second, first.element.photoId));
}

const untouched = (crop: Crop) =>
  Math.abs(crop.x - DEFAULT_CROP.x) <= DEFAULT_CROP_TOLERANCE &&
  Math.abs(crop.y - DEFAULT_CROP.y) <= DEFAULT_CROP_TOLERANCE;

/**
 * Slots showing one of the photos whose crop is still the default get a face crop (zoom kept); slots the user
 * re-cropped are left alone. Unchanged spreads, panes and the album keep their identity.
 */
export function refitFaces(album: Album, photoIds: ReadonlySet<string>): Album {
  if (photoIds.size === 0) return album;
  const refit = (pane: Pane): Pane => {
    const aspect = paneAspect(album.spec, pane.side);
    const elements = mapSame(pane.elements, (element) => {
      if (element.type !== "photo" || element.photoId === null || !photoIds.has(element.photoId)) return element;
      if (!untouched(element.crop)) return element;
      const crop = faceCropFor(element, photoById(album, element.photoId), pane, aspect);
      if (!crop || (crop.x === element.crop.x && crop.y === element.crop.y)) return element;
      return { ...element, crop };
    });
    return elements === pane.elements ? pane : { ...pane, elements };
  };
  return mapSpreads(album, (spread) => mapSpreadPanes(spread, refit));
}

/**
 * Stores analysis results; photos placed before their faces were known get face crops (without an undo step,
 * as the caller merges them).
 */
export function applyPhotoAnalysis(album: Album, results: ReadonlyMap<string, PhotoAnalysis>): Album {
  const gaining = new Set<string>();
  for (const photo of album.photos) {
    const result = results.get(photo.id);
    if (result?.faces && result.faces.length > 0 && photo.analysis?.faces === undefined) gaining.add(photo.id);
  }
  return refitFaces(withPhotoAnalysis(album, results), gaining);
}
