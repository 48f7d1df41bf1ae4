import type { Album, PhotoAnalysis } from "@quilmora/domain";

/**
 * The results the album still lacks: photos without analysis, photos whose result found faces the stored one
 * has not, and results of another analysis version.
 */
export function pendingFaceResults(
  album: Album,
  results: ReadonlyMap<string, PhotoAnalysis>,
): ReadonlyMap<string, PhotoAnalysis> {
  const pending = new Map<string, PhotoAnalysis>();
  for (const photo of album.photos) {
    const result = results.get(photo.id);
    if (!result) continue;
    const stored = photo.analysis;
    const gainsFaces = (result.faces?.length ?? 0) > 0 && (stored?.faces?.length ?? 0) === 0;
    if (!stored || gainsFaces || stored.v !== result.v) pending.set(photo.id, result);
  }
  return pending;
}
