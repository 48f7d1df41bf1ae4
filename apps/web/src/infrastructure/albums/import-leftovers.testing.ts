import { LocalKeyValue } from "../storage/key-value";
import { memoryStorage } from "../storage/memory-storage.testing";
import { LocalImportLeftovers } from "./import-leftovers-local";

/**
 * Import leftovers kept in a storage of their own, fresh for each test; given the storage of a page before, they
 * read what that page left, as the next page load does.
 */
export function memoryImportLeftovers(storage = memoryStorage()): LocalImportLeftovers {
  return new LocalImportLeftovers(new LocalKeyValue(() => storage));
}
