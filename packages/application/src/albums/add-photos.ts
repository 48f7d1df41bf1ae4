import { MAX_PHOTOS } from "@quilmora/domain";
import type { Album, PhotoRef } from "@quilmora/domain";

/** The photos new to the album and to the batch, in batch order, as many as the album has room for. */
function newPhotos(album: Album, photos: readonly PhotoRef[]): PhotoRef[] {
  const known = new Set(album.photos.map((photo) => photo.id));
  const added: PhotoRef[] = [];
  for (const photo of photos) {
    if (album.photos.length + added.length >= MAX_PHOTOS) break;
    if (known.has(photo.id)) continue;
    known.add(photo.id);
    added.push(photo);
  }
  return added;
}

/**
 * Appends, in order, the photos whose id is neither in the album nor earlier in the batch, up to the number of
 * photos an album may hold; the rest of the batch is left out.
 */
export function addPhotos(album: Album, photos: readonly PhotoRef[]): Album {
  return addPhotosBefore(album, photos, []);
}

/**
 * `addPhotos`, but the new photos go right before the first photo of the album whose id `before` names (those of
 * the same import picked after them), so that an import's photos read in pick order whatever order they finish
 * in; at the end when the album holds none of them.
 */
export function addPhotosBefore(album: Album, photos: readonly PhotoRef[], before: readonly string[]): Album {
  const added = newPhotos(album, photos);
  if (added.length === 0) return album;
  const later = new Set(before);
  const at = later.size === 0 ? -1 : album.photos.findIndex((photo) => later.has(photo.id));
  if (at < 0) return { ...album, photos: [...album.photos, ...added] };
  return { ...album, photos: [...album.photos.slice(0, at), ...added, ...album.photos.slice(at)] };
}

/** The photos of a batch that the album does not hold, in batch order: after `addPhotos`, those it had no room for. */
export function photosLeftOut(album: Album, photos: readonly PhotoRef[]): PhotoRef[] {
  const held = new Set(album.photos.map((photo) => photo.id));
  return photos.filter((photo) => !held.has(photo.id));
}
