import { MAX_PHOTOS } from "@quilmora/domain";
import type { Album, PhotoRef } from "@quilmora/domain";

/**
 * Appends, in order, the photos whose id is neither in the album nor earlier in the batch, up to the number of
 * photos an album may hold; the rest of the batch is left out.
 */
export function addPhotos(album: Album, photos: readonly PhotoRef[]): Album {
  const known = new Set(album.photos.map((photo) => photo.id));
  const added: PhotoRef[] = [];
  for (const photo of photos) {
    if (album.photos.length + added.length >= MAX_PHOTOS) break;
    if (known.has(photo.id)) continue;
    known.add(photo.id);
    added.push(photo);
  }
  return added.length === 0 ? album : { ...album, photos: [...album.photos, ...added] };
}

/** The photos of a batch that the album does not hold, in batch order: after `addPhotos`, those it had no room for. */
export function photosLeftOut(album: Album, photos: readonly PhotoRef[]): PhotoRef[] {
  const held = new Set(album.photos.map((photo) => photo.id));
  return photos.filter((photo) => !held.has(photo.id));
}
