import type { VarsheenPick } from "../album/album-types";
import type { VarsheenAlbum, VarsheenImportItem, VarsheenPhoto, VarsheenQuality } from "./varsheen-types";

const TITLE_MAX = 80;

/** Suggested title of a new album made from a partner album. */
export function varsheenAlbumTitle(album: Pick<VarsheenAlbum, "name" | "customerName">): string {
  const raw = album.customerName.trim() || album.name.trim() || "Album Varsheen";
  return raw.replace(/\s+/g, " ").slice(0, TITLE_MAX);
}

export function varsheenPickCount(album: Pick<VarsheenAlbum, "filesCount" | "likesCount">, pick: VarsheenPick): number {
  return pick === "all" ? album.filesCount : album.likesCount;
}

/** Two photos with the same name in another letter case are one photo to the album. */
const planKey = (fileName: string): string => fileName.trim().toLowerCase();

const byName = new Intl.Collator("en", { numeric: true, sensitivity: "base" });

function shotOrder(a: VarsheenPhoto, b: VarsheenPhoto): number {
  if (a.takenAt !== null && b.takenAt !== null && a.takenAt !== b.takenAt) return a.takenAt - b.takenAt;
  return byName.compare(a.fileName, b.fileName);
}

function bestCopy(photo: VarsheenPhoto): { url: string; quality: VarsheenQuality } | null {
  if (photo.editedOriginalUrl !== null) return { url: photo.editedOriginalUrl, quality: "edited" };
  if (photo.originalUrl !== null) return { url: photo.originalUrl, quality: "original" };
  const preview = photo.editedPreviewUrl ?? photo.previewUrl;
  return preview === null ? null : { url: preview, quality: "preview" };
}

const inPick = (photo: VarsheenPhoto, pick: VarsheenPick): boolean => pick === "all" || photo.liked;

const hasAddress = (photo: VarsheenPhoto): boolean => bestCopy(photo) !== null;

/** The photos to download, in shooting order, each with its best copy. */
export function planVarsheenImport(photos: readonly VarsheenPhoto[], pick: VarsheenPick): VarsheenImportItem[] {
  const taken = new Set<string>();
  const items: VarsheenImportItem[] = [];
  for (const photo of [...photos].sort(shotOrder)) {
    if (!inPick(photo, pick)) continue;
    const key = planKey(photo.fileName);
    if (key === "" || taken.has(key)) continue;
    const copy = bestCopy(photo);
    // A photo without any address does not reserve its name: a same-named one with an address may still come.
    if (copy === null) continue;
    taken.add(key);
    items.push({
      photoId: photo.id,
      fileName: photo.fileName,
      url: copy.url,
      quality: copy.quality,
      takenAt: photo.takenAt,
      comment: photo.comment,
      liked: photo.liked,
      recommended: photo.recommended,
    });
  }
  return items;
}

/** File names in the pick that have no download address at all. */
export function varsheenUnreachable(photos: readonly VarsheenPhoto[], pick: VarsheenPick): string[] {
  return photos.filter((p) => inPick(p, pick) && !hasAddress(p)).map((p) => p.fileName);
}

export interface VarsheenImportSummary {
  readonly edited: number;
  readonly original: number;
  readonly preview: number;
  readonly total: number;
}

export function varsheenImportSummary(items: readonly VarsheenImportItem[]): VarsheenImportSummary {
  const count = (quality: VarsheenQuality) => items.filter((i) => i.quality === quality).length;
  return { edited: count("edited"), original: count("original"), preview: count("preview"), total: items.length };
}
