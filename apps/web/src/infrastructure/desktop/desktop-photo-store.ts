import type { Level, PhotoStore, StoredPhoto, PreviewPair } from "@quilmora/application";
import type { PhotoAnalysis, PhotoRef } from "@quilmora/domain";
import { photoShellError } from "./desktop-errors";
import { nativePhotos, photoExt, type NativePhotos, type PhotoStored } from "./photo-ledger";
import { isEditedSourceFile } from "./photo-watch";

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

// A mixin's base must be constructible with any arguments.
// eslint-disable-next-line @typescript-eslint/no-explicit-any
type PhotoStoreClass = abstract new (...args: any[]) => PhotoStore;

/**
 * A photo store whose originals the shell keeps, never the page's database: the previews, metadata and analysis
 * stay those of the base store, imports skip the original's copy and hand the file to the shell instead.
 */
export function withShellOriginals<Base extends PhotoStoreClass>(base: Base) {
  abstract class ShellOriginals extends base {
    /** The shell's ledger of originals. */
    protected shellPhotos: NativePhotos = nativePhotos;

    override import(file: File): Promise<PhotoRef> {
      return this.importLinked(file);
    }

    override async importLinked(file: File): Promise<PhotoRef> {
      const ref = await super.importLinked(file);
      // An edited original re-read by the watch: the shell has its path and moves the entry itself.
      if (isEditedSourceFile(file)) return ref;
      // Imported before the shell kept originals: the page's own copy serves.
      if (await super.hasStoredOriginal(ref.id)) return ref;
      await placeOriginal(file, ref.id, this.shellPhotos);
      return ref;
    }

    override async blob(photoId: string, level: Level): Promise<Blob | null> {
      const own = await super.blob(photoId, level);
      if (own || level !== "orig") return own;
      return this.shellPhotos.file(photoId).catch(() => null);
    }

    /** The shell deletes only its own library copy, never the user's file. */
    override async remove(photoId: string): Promise<void> {
      await super.remove(photoId);
      await this.shellPhotos.forget([photoId]).catch(() => undefined);
    }
  }
  return ShellOriginals;
}

/**
 * Forwards to the browser photo store given at construction. It stands in as the base until the browser store is
 * a class the desktop store can extend directly.
 */
class ForwardingPhotoStore implements PhotoStore {
  protected readonly inner: PhotoStore;

  constructor(inner: PhotoStore) {
    this.inner = inner;
  }

  get concurrency(): number {
    return this.inner.concurrency;
  }

  import(file: File): Promise<PhotoRef> {
    return this.inner.import(file);
  }

  importLinked(file: File): Promise<PhotoRef> {
    return this.inner.importLinked(file);
  }

  saveOriginal(photoId: string, file: Blob): Promise<void> {
    return this.inner.saveOriginal(photoId, file);
  }

  hasStoredOriginal(photoId: string): Promise<boolean> {
    return this.inner.hasStoredOriginal(photoId);
  }

  stored(photoId: string): Promise<StoredPhoto | null> {
    return this.inner.stored(photoId);
  }

  restore(photo: StoredPhoto, previews: PreviewPair): Promise<boolean> {
    return this.inner.restore(photo, previews);
  }

  analysisOf(photoId: string): Promise<PhotoAnalysis | undefined> {
    return this.inner.analysisOf(photoId);
  }

  saveAnalysis(photoId: string, analysis: PhotoAnalysis): Promise<void> {
    return this.inner.saveAnalysis(photoId, analysis);
  }

  remove(photoId: string): Promise<void> {
    return this.inner.remove(photoId);
  }

  blob(photoId: string, level: Level): Promise<Blob | null> {
    return this.inner.blob(photoId, level);
  }
}

/** The desktop photo store over the browser store it is given (built without a linked-original source). */
export class DesktopPhotoStore extends withShellOriginals(ForwardingPhotoStore) {
  constructor(browserStore: PhotoStore) {
    super(browserStore);
  }
}
