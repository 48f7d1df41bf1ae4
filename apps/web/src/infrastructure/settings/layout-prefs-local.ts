import type { LayoutPrefsStore } from "@quilmora/application";
import type { LayoutPrefs } from "@quilmora/domain";
import { LocalKeyValue, layoutsKey } from "../storage/key-value";

/** The user's layout library choices in local storage, one record per account. */
export class LocalLayoutPrefsStore implements LayoutPrefsStore {
  readonly #storage: LocalKeyValue;

  constructor(storage = new LocalKeyValue()) {
    this.#storage = storage;
  }

  read(ownerId: string): unknown {
    return this.#storage.readJson(layoutsKey(ownerId));
  }

  /**
   * A stored text that is not JSON is set aside under ".bad" before it is overwritten, so a record broken by a
   * crash or another version can still be recovered by hand.
   */
  write(ownerId: string, prefs: LayoutPrefs): void {
    const key = layoutsKey(ownerId);
    const old = this.#storage.read(key);
    if (old !== null && !parses(old)) this.#storage.write(`${key}.bad`, old);
    this.#storage.writeJson(key, prefs);
  }
}

function parses(text: string): boolean {
  try {
    JSON.parse(text);
    return true;
  } catch {
    return false;
  }
}
