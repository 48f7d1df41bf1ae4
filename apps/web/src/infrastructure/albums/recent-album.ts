import type { RecentAlbumStore } from "@quilmora/application";
import { LocalKeyValue, STORAGE_KEYS } from "../storage/key-value";

const ALBUM_ID = /^[A-Za-z0-9_-]{1,64}$/;

/** The album edited last, as plain text. Ids of another shape are neither stored nor read back. */
export class LocalRecentAlbum implements RecentAlbumStore {
  readonly #kv: LocalKeyValue;

  constructor(kv: LocalKeyValue = new LocalKeyValue()) {
    this.#kv = kv;
  }

  get(): string | null {
    const id = this.#kv.read(STORAGE_KEYS.recentAlbum);
    return id !== null && ALBUM_ID.test(id) ? id : null;
  }

  set(id: string): void {
    if (!ALBUM_ID.test(id)) return;
    try {
      this.#kv.write(STORAGE_KEYS.recentAlbum, id);
    } catch {
      // Reopening the last album is a convenience; a full or blocked storage costs only that.
    }
  }
}
