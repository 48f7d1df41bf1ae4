import type { PhotoRef } from "../album/album-types";

/**
 * How strongly a photo asks for a place: a favourite of this album 3; from the partner service, recommended by
 * the photographer 2, liked by the client 1, unpicked by the client -1; anything else 0.
 */
export function photoRank(photo: PhotoRef): number {
  if (photo.favorite === true) return 3;
  const meta = photo.varsheen;
  if (!meta) return 0;
  if (meta.unpicked === true) return -1;
  if (meta.recommended) return 2;
  return meta.liked ? 1 : 0;
}
