import {
  NO_LEFTOVERS,
  importLeftoversSchema,
  isEmptyLeftovers,
  type ImportLeftovers,
  type ImportLeftoversStore,
} from "@quilmora/application";
import { LocalKeyValue, ownerKey } from "../storage/key-value";

const keyOf = (userId: string, albumId: string) => `quilmora.importLeftovers.${ownerKey(userId)}.${albumId}`;

/**
 * Each album's import leftovers in local storage, which a page torn down mid-import (a reload, a renderer that
 * went away) keeps: written at once when lasting, read back through the schema, removed when nothing is left.
 */
export class LocalImportLeftovers implements ImportLeftoversStore {
  readonly #kv: LocalKeyValue;
  readonly #listeners = new Set<() => void>();
  /** What this page read or wrote last, by key: the album's screens and imports read it often. */
  readonly #known = new Map<string, ImportLeftovers>();

  constructor(kv: LocalKeyValue = new LocalKeyValue()) {
    this.#kv = kv;
  }

  read(userId: string, albumId: string): ImportLeftovers {
    const key = keyOf(userId, albumId);
    const known = this.#known.get(key);
    if (known) return known;
    const parsed = importLeftoversSchema.safeParse(this.#kv.readJson(key));
    // An older record, or a damaged one, costs only its notes.
    const leftovers: ImportLeftovers = parsed.success ? parsed.data : NO_LEFTOVERS;
    this.#known.set(key, leftovers);
    return leftovers;
  }

  write(userId: string, albumId: string, leftovers: ImportLeftovers, lasting = true): void {
    const key = keyOf(userId, albumId);
    this.#known.set(key, leftovers);
    if (!lasting) return;
    if (isEmptyLeftovers(leftovers)) this.#kv.remove(key);
    else {
      try {
        this.#kv.writeJson(key, leftovers);
      } catch {
        // A full or blocked storage costs only the notes about files not imported.
      }
    }
    this.#tell();
  }

  remove(userId: string, albumId: string): void {
    const key = keyOf(userId, albumId);
    this.#known.delete(key);
    this.#kv.remove(key);
    this.#tell();
  }

  onChange(listener: () => void): () => void {
    this.#listeners.add(listener);
    return () => void this.#listeners.delete(listener);
  }

  #tell(): void {
    for (const listener of [...this.#listeners]) listener();
  }
}
