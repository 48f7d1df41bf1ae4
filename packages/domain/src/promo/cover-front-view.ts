import type { Album } from "../album/album-types";
import { coverGeometry, currentCoverBasis, pctToMm } from "../cover/cover-geometry";
import { regionView } from "../cover/cover-parts";

/**
 * The album seen through its front cover: a one-spread album the size of the front, holding every element of the
 * cover moved into it, so that a title running over from the spine is still cut at the fold as on the real book.
 */
export function coverFrontView(album: Album): Album | null {
  if (!album.cover) return null;
  const geometry = coverGeometry(currentCoverBasis(album, album.cover));
  return regionView(album, pctToMm(geometry.front, geometry), () => true);
}
