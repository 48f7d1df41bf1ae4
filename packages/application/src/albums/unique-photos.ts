import type { Album } from "@quilmora/domain";

/**
 * Keeps the first photo of each id, in order. Albums made before duplicate detection could hold two identical
 * files imported together under different names. The same album comes back when nothing was removed.
 */
export function uniquePhotos(album: Album): Album {
  const seen = new Set<string>();
  const photos = album.photos.filter((photo) => {
    if (seen.has(photo.id)) return false;
    seen.add(photo.id);
    return true;
  });
  return photos.length === album.photos.length ? album : { ...album, photos };
}
