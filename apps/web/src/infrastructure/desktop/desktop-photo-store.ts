import type { Level } from "@quilmora/application";
import type { PhotoRef } from "@quilmora/domain";
import { IdbPhotoStore, type PhotoStoreOptions } from "../photos/photo-store";
import { nativePhotos, type NativePhotos } from "./photo-ledger";
import { isEditedSourceFile } from "./photo-watch";
import { placeOriginal } from "./place-original";

/**
 * The photo store inside the shell: previews, metadata and analysis are the browser store's, but originals never
 * enter the page's database. Imports hand the file to the shell, which keeps it in place or copies it into its
 * library folder (the setting `storage.originals`), and originals are read back from the shell.
 */
export class DesktopPhotoStore extends IdbPhotoStore {
  readonly #photos: NativePhotos;
  /** Originals being handed to the shell, by photo id. */
  readonly #placing = new Map<string, Promise<unknown>>();

  /** Built without a linked-original source: the shell's ledger is the one place originals are found. */
  constructor(ownerId: () => string, options: PhotoStoreOptions = {}, photos: NativePhotos = nativePhotos) {
    super(ownerId, undefined, options);
    this.#photos = photos;
  }

  override import(file: File): Promise<PhotoRef> {
    return this.importLinked(file);
  }

  /** The original is in the shell's ledger before the photo is stored. */
  override importLinked(file: File): Promise<PhotoRef> {
    return super.importLinked(file, async (photoId) => {
      // An edited original re-read by the watch: the shell has its path and moves the entry itself.
      if (isEditedSourceFile(file)) return;
      // Imported before the shell kept originals: the page's own copy serves.
      if (await this.hasStoredOriginal(photoId)) return;
      await this.#placeOnce(file, photoId);
    });
  }

  /**
   * Identical files imported together are one photo: they share one hand-over, since two uploads of the same
   * original at once would write over each other's part file in the shell.
   */
  #placeOnce(file: File, photoId: string): Promise<unknown> {
    const running = this.#placing.get(photoId);
    if (running) return running;
    const placing = placeOriginal(file, photoId, this.#photos).finally(() => this.#placing.delete(photoId));
    this.#placing.set(photoId, placing);
    return placing;
  }

  override async blob(photoId: string, level: Level): Promise<Blob | null> {
    const own = await super.blob(photoId, level);
    if (own || level !== "orig") return own;
    return this.#photos.file(photoId).catch(() => null);
  }

  /** The shell deletes only its own library copy, never the user's file. */
  override async remove(photoId: string): Promise<void> {
    await super.remove(photoId);
    await this.#photos.forget([photoId]).catch(() => undefined);
  }
}
