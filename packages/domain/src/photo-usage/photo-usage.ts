import type { Album, Spread } from "../album/album-types";

function spreadShows(spread: Spread, photoId: string): boolean {
  return spread.panes.some((pane) =>
    pane.elements.some(
      (element) =>
        (element.type === "photo" && element.photoId === photoId) ||
        (element.type === "text" && element.maskPhotoId === photoId),
    ),
  );
}

/** How many elements of the spreads show each photo, letter masks included; the cover is not counted. */
export function photoUseCounts(album: Album | null | undefined): Map<string, number> {
  const counts = new Map<string, number>();
  if (!album) return counts;
  const count = (id: string | null) => {
    if (id !== null) counts.set(id, (counts.get(id) ?? 0) + 1);
  };
  for (const spread of album.spreads) {
    for (const pane of spread.panes) {
      for (const element of pane.elements) {
        if (element.type === "photo") count(element.photoId);
        else if (element.type === "text") count(element.maskPhotoId);
      }
    }
  }
  return counts;
}

/** Zero-based indexes of the spreads that show the photo, leaving out `except` (the spread being edited). */
export function spreadsUsingPhoto(album: Album, photoId: string, except = -1): number[] {
  return album.spreads.flatMap((spread, index) => (index !== except && spreadShows(spread, photoId) ? [index] : []));
}

export interface PhotoUsage {
  /** Zero-based indexes of the spreads that show the photo, in order. */
  readonly spreads: readonly number[];
  readonly cover: boolean;
}

/** Where the album shows a photo: in frames or inside letters, on the spreads and on the cover. */
export function photoUsage(album: Album, photoId: string): PhotoUsage {
  return {
    spreads: spreadsUsingPhoto(album, photoId),
    cover: album.cover !== undefined && spreadShows(album.cover.spread, photoId),
  };
}

/** The page numbers of a spread: spread 0 holds pages 1 and 2. */
export function pagesOfSpread(index: number): [number, number] {
  return [index * 2 + 1, index * 2 + 2];
}
