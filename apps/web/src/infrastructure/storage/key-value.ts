/**
 * Key-value storage (the page origin's local storage). Record keys begin "quilmora.", small preferences "qmr.".
 * Reads never throw: blocked or broken storage reads as empty.
 */

export const STORAGE_KEYS = {
  settings: "quilmora.settings",
  theme: "qmr.theme",
  largeText: "qmr.largeText",
  /** Older per-option keys, read once when "quilmora.settings" does not exist. */
  legacyLang: "qmr.lang",
  legacyFlipAnim: "qmr.flipAnim",
  legacySnap: "qmr.snap",
  legacyClientNotes: "qmr.clientNotes",
  legacyMetrics: "qmr.metrics",
  recentAlbum: "quilmora.recentAlbum",
  recentCommands: "quilmora.recentCommands",
  printPresets: "quilmora.printPresets",
  appInvite: "qmr.appInvite",
  lastAlbumSpec: "qmr.lastAlbumSpec",
  noticesRead: "qmr.noticesRead",
  broughtAlbums: "quilmora.broughtAlbums",
} as const;

/** Per-account stores that work before signing in key the signed-out guest with this. */
export const GUEST_OWNER = "khach";

export function ownerKey(ownerId: string): string {
  return ownerId || GUEST_OWNER;
}

/** The user's layout library choices. */
export function layoutsKey(ownerId: string): string {
  return `quilmora.layouts.${ownerKey(ownerId)}`;
}

export type KeyValueStorage = Pick<Storage, "getItem" | "setItem" | "removeItem">;

/** The origin's local storage; null when the browser blocks it (reading the property itself may throw). */
export function browserStorage(): KeyValueStorage | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

export class LocalKeyValue {
  readonly #storage: () => KeyValueStorage | null;

  constructor(storage: () => KeyValueStorage | null = browserStorage) {
    this.#storage = storage;
  }

  /** The stored text, or null when missing or unreadable. */
  read(key: string): string | null {
    try {
      return this.#storage()?.getItem(key) ?? null;
    } catch {
      return null;
    }
  }

  /** The stored JSON value, or null when missing, unreadable or not JSON. */
  readJson(key: string): unknown {
    const text = this.read(key);
    if (text === null) return null;
    try {
      return JSON.parse(text) as unknown;
    } catch {
      return null;
    }
  }

  /** Throws when storage refuses (blocked or full); callers that may ignore that catch it. */
  write(key: string, value: string): void {
    const storage = this.#storage();
    if (!storage) throw new DOMException("Local storage is not available", "SecurityError");
    storage.setItem(key, value);
  }

  writeJson(key: string, value: unknown): void {
    this.write(key, JSON.stringify(value));
  }

  remove(key: string): void {
    try {
      this.#storage()?.removeItem(key);
    } catch {
      // Nothing stored can be read back either.
    }
  }
}
