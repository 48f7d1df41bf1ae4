import type { Album, AlbumSpec, Spread } from "../album/album-types";
import type { ExportJob, SheetPart } from "../print/print-geometry";

/**
 * The photos one sheet draws, in use order with repeats, so that originals can be read ahead in the order the
 * export needs them. Which elements fall on a page is decided in millimetres exactly as the renderer decides it.
 */
export function photoIdsOfPart(
  spread: Spread,
  spec: Pick<AlbumSpec, "pageWidthMm" | "pageHeightMm">,
  part: SheetPart,
): string[] {
  const half = spec.pageWidthMm;
  const ids: string[] = [];
  for (const pane of spread.panes) {
    const paneX = pane.side === "right" ? half : 0;
    const paneWidth = pane.side === "full" ? 2 * half : half;
    for (const element of pane.elements) {
      const x = paneX + (element.x / 100) * paneWidth;
      const w = (element.w / 100) * paneWidth;
      const h = (element.h / 100) * spec.pageHeightMm;
      // A rotated element may reach over the gutter: it counts for both pages.
      const reach = element.rotation !== 0 ? Math.hypot(w, h) / 2 : 0;
      if (part === "left" && x - reach >= half) continue;
      if (part === "right" && x + w + reach <= half) continue;
      const id = element.type === "photo" ? element.photoId : element.type === "text" ? element.maskPhotoId : null;
      if (id) ids.push(id);
    }
  }
  return ids;
}

/** Every photo the jobs draw, once each, in the order of first use. */
export function exportPhotoOrder(album: Album, jobs: readonly ExportJob[]): string[] {
  const order = new Set<string>();
  for (const job of jobs) {
    const spread = album.spreads[job.spreadIndex];
    if (!spread) continue;
    for (const id of photoIdsOfPart(spread, album.spec, job.part)) order.add(id);
  }
  return [...order];
}
