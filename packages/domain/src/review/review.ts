import type { Album, ReviewItem } from "../album/album-types";

/**
 * The client's comment on one spread, or null when there is nothing to act on: an approved spread, or one the
 * client left untouched, needs no change. An approved spread that also carries a note still needs one.
 */
export function reviewFor(album: Album, spreadId: string): ReviewItem | null {
  const item = album.review?.items.find((candidate) => candidate.spreadId === spreadId);
  return item && item.note.trim() !== "" ? item : null;
}
