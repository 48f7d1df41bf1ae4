import type { Album, Pane, PhotoRef } from "../album/album-types";
import { mapAllPanes, mapSame } from "./map-panes";

/** Ids of the album's photos, in album order, that no photo element of the spreads shows. */
export function unusedPhotos(album: Album): string[] {
  const shown = new Set<string>();
  for (const spread of album.spreads) {
    for (const pane of spread.panes) {
      for (const element of pane.elements) {
        if (element.type === "photo" && element.photoId !== null) shown.add(element.photoId);
      }
    }
  }
  return album.photos.filter((photo) => !shown.has(photo.id)).map((photo) => photo.id);
}

/** Every photo element and letter mask of the spreads and the cover showing `from` shows `to` instead. */
function repointPhoto(album: Album, from: string, to: string | null): Album {
  return mapAllPanes(album, (pane): Pane => {
    const elements = mapSame(pane.elements, (element) => {
      if (element.type === "photo" && element.photoId === from) return { ...element, photoId: to };
      if (element.type === "text" && element.maskPhotoId === from) return { ...element, maskPhotoId: to };
      return element;
    });
    return elements === pane.elements ? pane : { ...pane, elements };
  });
}

/**
 * A photo replaced by its new version (its file was edited elsewhere): the new one takes the old one's place
 * and favourite mark, or, when the album already holds it, the old entry goes; every slot follows.
 */
export function replacePhoto(album: Album, oldId: string, next: PhotoRef): Album {
  const index = album.photos.findIndex((photo) => photo.id === oldId);
  if (oldId === next.id || index < 0) return album;
  const incoming: PhotoRef = album.photos[index]!.favorite ? { ...next, favorite: true } : next;
  const existing = album.photos.findIndex((photo) => photo.id === next.id);
  let photos: PhotoRef[];
  if (existing >= 0) {
    photos = album.photos.filter((_, at) => at !== index);
    if (incoming.favorite && !album.photos[existing]!.favorite) {
      photos = photos.map((photo) => (photo.id === next.id ? { ...photo, favorite: true } : photo));
    }
  } else {
    photos = [...album.photos];
    photos[index] = incoming;
  }
  return repointPhoto({ ...album, photos }, oldId, next.id);
}

/** True marks the listed photos as favourites; false removes the mark. */
export function setPhotoFavorite(album: Album, photoIds: readonly string[], favorite: boolean): Album {
  const listed = new Set(photoIds);
  const photos = mapSame(album.photos, (photo): PhotoRef => {
    if (!listed.has(photo.id) || (photo.favorite === true) === favorite) return photo;
    if (favorite) return { ...photo, favorite: true };
    const { favorite: _removed, ...rest } = photo;
    return rest;
  });
  return photos === album.photos ? album : { ...album, photos };
}

/** The photo leaves the album; its slots become empty (crop kept) and its letter masks are cleared. */
export function removePhoto(album: Album, photoId: string): Album {
  const photos = album.photos.filter((photo) => photo.id !== photoId);
  const next = repointPhoto(album, photoId, null);
  return photos.length === album.photos.length ? next : { ...next, photos };
}
