import type { PhotoRef } from "@quilmora/domain";
import type { EditedPhoto, PhotoSourceWatch } from "../ports/photo-sources";

/**
 * Re-imports the originals edited since they were last seen and moves their links to the new photos. A file that
 * fails to import or to be recorded (still being written, say) is skipped until the next check; a save that kept
 * the contents only refreshes the link.
 */
export async function collectEditedPhotos<F>(
  photoIds: readonly string[],
  watch: PhotoSourceWatch<F>,
  importPhoto: (file: F) => Promise<PhotoRef>,
): Promise<EditedPhoto[]> {
  if (!watch.supported || photoIds.length === 0) return [];
  const edited: EditedPhoto[] = [];
  for (const { photoId, file } of await watch.changed(photoIds)) {
    let ref: PhotoRef;
    try {
      ref = await importPhoto(file);
      await watch.moved(photoId, ref.id, file);
    } catch {
      continue;
    }
    if (ref.id !== photoId) edited.push({ oldId: photoId, ref });
  }
  return edited;
}
