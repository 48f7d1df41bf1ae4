import { photoShellError } from "./desktop-errors";
import { nativePhotos, photoExt, type NativePhotos, type PhotoStored } from "./photo-ledger";

/** The window table the shell reads a file's real path from, by slot number. */
export const FILE_SLOTS = "__quilmoraFiles";

/** One counter per page life: a slot number is never given twice, so a late lookup never finds another file. */
let lastSlot = 0;

function fileTable(scope: object): Record<number, File> {
  const holder = scope as { [FILE_SLOTS]?: Record<number, File> };
  holder[FILE_SLOTS] ??= {};
  return holder[FILE_SLOTS];
}

/**
 * Hands a photo's original to the shell: the shell finds the file's real path through the page's file table and
 * links or copies it; when it has no path ("none"), the page sends the bytes. The slot is cleared in every case.
 * Failures are QMR-216.
 */
export async function placeOriginal(
  file: File,
  photoId: string,
  photos: NativePhotos = nativePhotos,
  scope: object = globalThis,
): Promise<PhotoStored> {
  const slot = ++lastSlot;
  const table = fileTable(scope);
  table[slot] = file;
  try {
    const item = { slot, id: photoId, name: file.name, size: file.size, lastModified: file.lastModified };
    const stored = (await photos.register([item])).get(photoId) ?? "none";
    if (stored !== "none") return stored;
    // The shell records the copy under the file's name, which relinking later matches.
    await photos.put(photoId, photoExt(file), file, undefined, file.name);
    return "copy";
  } catch (error) {
    throw photoShellError(error);
  } finally {
    delete table[slot];
  }
}
