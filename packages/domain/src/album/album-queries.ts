import { isWideGamut } from "../color/color-spaces";
import type { Album, AlbumSpec, PaneSide, PhotoRef } from "./album-types";

/** Width / height of a pane in real units; converts percent of width into percent of height. */
export function paneAspect(spec: AlbumSpec, side: PaneSide): number {
  const width = side === "full" ? 2 * spec.pageWidthMm : spec.pageWidthMm;
  return width / spec.pageHeightMm;
}

export function photoById(album: Album, id: string | null | undefined): PhotoRef | undefined {
  if (!id) return undefined;
  return album.photos.find((photo) => photo.id === id);
}

/** Photos shown on the spreads, including those inside text letters; the cover is not counted. */
export function usedPhotoIds(album: Album): Set<string> {
  const used = new Set<string>();
  for (const spread of album.spreads) {
    for (const pane of spread.panes) {
      for (const element of pane.elements) {
        if (element.type === "photo" && element.photoId) used.add(element.photoId);
        else if (element.type === "text" && element.maskPhotoId) used.add(element.maskPhotoId);
      }
    }
  }
  return used;
}

/** Used photos with a wide-gamut profile, in album order. */
export function wideGamutPhotos(album: Album): PhotoRef[] {
  const used = usedPhotoIds(album);
  return album.photos.filter((photo) => used.has(photo.id) && isWideGamut(photo.color));
}
