import { LocalKeyValue } from "../storage/key-value";
import { memoryStorage } from "../storage/memory-storage.testing";
import { LocalImportLeftovers } from "./import-leftovers-local";

/** Import leftovers kept in a storage of their own, fresh for each test. */
export function memoryImportLeftovers(): LocalImportLeftovers {
  const storage = memoryStorage();
  return new LocalImportLeftovers(new LocalKeyValue(() => storage));
}
