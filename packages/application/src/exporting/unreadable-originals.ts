import type { Album } from "@quilmora/domain";
import { AppError } from "../errors/app-error";

/**
 * A print from originals that could not read some of them. The rasterizer throws this rather than drawing a blank
 * or preview-soft frame into a file the user would take for finished; the detail names the photos to find again.
 */
export function unreadableOriginals(album: Album, photoIds: Iterable<string>): AppError {
  const names = new Set<string>();
  for (const id of photoIds) names.add(album.photos.find((photo) => photo.id === id)?.name || id);
  return new AppError("QMR-408", [...names].join(", "));
}
