import type { Album, Pane } from "../album/album-types";
import type { IdFactory } from "../edit/edit-types";
import { mapAllPanes, mapSame } from "../edit/map-panes";
import { copySpread } from "../edit/spread-edits";
import { DEFAULT_CROP } from "../elements/element-types";
import type { Crop } from "../elements/element-types";

const MAX_NAME = 120;

function cutName(name: string): string {
  const cut = name.slice(0, MAX_NAME);
  // Never leave half of a surrogate pair (an emoji) at the end.
  return /[\uD800-\uDBFF]$/.test(cut) ? cut.slice(0, -1) : cut;
}

/**
 * A duplicate with new ids throughout: spreads first (each spread, then its panes with their elements), then
 * the album, then the cover. Photos are shared by id, never copied; the review follows the spreads it names.
 */
export function cloneAlbum(album: Album, newId: IdFactory, now: number, name: string = album.name): Album {
  const spreadIds = new Map<string, string>();
  const spreads = album.spreads.map((spread) => {
    const copy = copySpread(spread, newId);
    spreadIds.set(spread.id, copy.id);
    return copy;
  });
  const id = newId();
  const clone: Album = {
    ...album,
    id,
    name: cutName(name.trim() || album.name),
    photos: [...album.photos],
    spreads,
    createdAt: now,
    updatedAt: now,
  };
  const withCover: Album = album.cover
    ? { ...clone, cover: { ...album.cover, spread: copySpread(album.cover.spread, newId) } }
    : clone;
  if (!album.review) return withCover;
  const items = album.review.items.flatMap((item) => {
    const spreadId = spreadIds.get(item.spreadId);
    return spreadId === undefined ? [] : [{ ...item, spreadId }];
  });
  return { ...withCover, review: { ...album.review, items } };
}

const isDefaultCrop = (crop: Crop): boolean =>
  crop.x === DEFAULT_CROP.x && crop.y === DEFAULT_CROP.y && crop.zoom === DEFAULT_CROP.zoom;

/** The album as a template for other photos: no photos, no review, every slot empty with the default crop. */
export function stripPhotos(album: Album): Album {
  const { review: _review, ...rest } = album;
  const emptied = mapAllPanes({ ...rest, photos: [] }, (pane): Pane => {
    const elements = mapSame(pane.elements, (element) => {
      if (element.type === "photo") {
        if (element.photoId === null && isDefaultCrop(element.crop)) return element;
        return { ...element, photoId: null, crop: DEFAULT_CROP };
      }
      if (element.type === "text" && element.maskPhotoId !== null) {
        return { ...element, maskPhotoId: null, maskCrop: DEFAULT_CROP };
      }
      return element;
    });
    return elements === pane.elements ? pane : { ...pane, elements };
  });
  return emptied;
}

/** True when a pane of the spreads or of the cover holds an element: a blank album needs no kept version. */
export function albumHasContent(album: Album): boolean {
  const panes = [...album.spreads, ...(album.cover ? [album.cover.spread] : [])].flatMap((spread) => spread.panes);
  return panes.some((pane) => pane.elements.length > 0);
}
