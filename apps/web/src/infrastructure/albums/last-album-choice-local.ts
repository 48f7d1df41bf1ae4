import { parseLastAlbumSpec, type LastAlbumSpec, type LastAlbumSpecStore } from "@quilmora/application";
import { LocalKeyValue, STORAGE_KEYS } from "../storage/key-value";

/** The new-album page's last choice on this machine, as JSON in local storage. */
export class LocalLastAlbumSpec implements LastAlbumSpecStore {
  readonly #kv: LocalKeyValue;

  constructor(kv: LocalKeyValue = new LocalKeyValue()) {
    this.#kv = kv;
  }

  read(): LastAlbumSpec | null {
    return parseLastAlbumSpec(this.#kv.readJson(STORAGE_KEYS.lastAlbumSpec));
  }

  /** Throws when storage refuses. */
  write(spec: LastAlbumSpec): void {
    this.#kv.writeJson(STORAGE_KEYS.lastAlbumSpec, spec);
  }
}
