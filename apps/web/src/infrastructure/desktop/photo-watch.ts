import type { ChangedOriginal, PhotoSourceWatch } from "@quilmora/application";
import { desktopCall, type DesktopCall } from "./desktop-call";
import { nativePhotos, type NativePhotos } from "./photo-ledger";
import { photoFileInfo, type NativeFileInfo } from "./photo-files";

/** How long a changed file must stay the same before it is read: photo editors take a while to write. */
export const SETTLE_MS = 700;

/** Files the watch built from edited originals: the shell has them already, so the store must not send them again. */
const editedSources = new WeakSet<object>();

export function isEditedSourceFile(file: unknown): boolean {
  return typeof file === "object" && file !== null && editedSources.has(file);
}

const sleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

/**
 * Originals edited on disk after import, inside the shell. Their new contents are handed to the import, which
 * makes a new photo of them (the content id differs) and then moves the ledger entry with `moved`.
 */
export class DesktopPhotoWatch implements PhotoSourceWatch<File> {
  readonly supported = true;
  readonly #call: DesktopCall;
  readonly #photos: NativePhotos;
  readonly #wait: (ms: number) => Promise<void>;

  constructor(call: DesktopCall = desktopCall, photos: NativePhotos = nativePhotos, wait = sleep) {
    this.#call = call;
    this.#photos = photos;
    this.#wait = wait;
  }

  /**
   * The linked originals that changed and then stayed the same for `SETTLE_MS`, read whole. Fails only when the
   * shell cannot say which changed; any other failure leaves that photo for the next round. Copies in the
   * library are snapshots, never the user's file, and are not watched.
   */
  async changed(photoIds: readonly string[]): Promise<ChangedOriginal<File>[]> {
    if (photoIds.length === 0) return [];
    const { changed } = await this.#photos.status(photoIds);
    const first = new Map<string, NativeFileInfo>();
    for (const id of changed) {
      const info = await this.#info(id);
      if (info?.exists && info.mode === "link") first.set(id, info);
    }
    if (first.size === 0) return [];

    await this.#wait(SETTLE_MS);
    const settled: ChangedOriginal<File>[] = [];
    for (const [id, before] of first) {
      const now = await this.#info(id);
      if (!now?.exists || now.size !== before.size || now.mtime !== before.mtime || now.size <= 0) continue;
      const blob = await this.#photos.file(id).catch(() => null);
      // A short read means the file is still being written.
      if (!blob || blob.size !== now.size) continue;
      const file = new File([blob], now.name || `${id}.jpg`, {
        type: blob.type || "image/jpeg",
        lastModified: now.mtime,
      });
      editedSources.add(file);
      settled.push({ photoId: id, file });
    }
    return settled;
  }

  /** The shell reads files by path: there is no permission to ask for. */
  async needsPermission(): Promise<number> {
    return 0;
  }

  async regrant(): Promise<void> {}

  /** The shell hashes the file again and refuses with "changed_again" when it changed once more. */
  async moved(oldId: string, newId: string): Promise<void> {
    await this.#call("/__desktop/photos/rekey", { method: "POST", json: { from: oldId, to: newId } });
  }

  async #info(id: string): Promise<NativeFileInfo | null> {
    return photoFileInfo(this.#call, id).catch(() => null);
  }
}
