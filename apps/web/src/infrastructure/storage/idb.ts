import { idbDone, idbRequest, lazyDb } from "./idb-core";
import type { DbOpener } from "./idb-core";

/** The page's main database. Version 2 added `photoSources`. */
export const MAIN_DB_NAME = "quilmora";
export const MAIN_DB_VERSION = 2;

export type MainStore = "albums" | "photoMeta" | "photoBlobs" | "photoSources";

/**
 * Creates only what is missing, so that an upgrade from version 1 adds `photoSources` and keeps all data.
 * `photoBlobs` takes its keys with each write.
 */
export function upgradeMainDb(db: IDBDatabase, transaction: IDBTransaction): void {
  const albums = db.objectStoreNames.contains("albums")
    ? transaction.objectStore("albums")
    : db.createObjectStore("albums", { keyPath: "id" });
  if (!albums.indexNames.contains("ownerId")) albums.createIndex("ownerId", "ownerId", { unique: false });
  if (!db.objectStoreNames.contains("photoMeta")) db.createObjectStore("photoMeta", { keyPath: "id" });
  if (!db.objectStoreNames.contains("photoBlobs")) db.createObjectStore("photoBlobs");
  if (!db.objectStoreNames.contains("photoSources")) db.createObjectStore("photoSources", { keyPath: "photoId" });
}

export const openDb: DbOpener = lazyDb(MAIN_DB_NAME, MAIN_DB_VERSION, upgradeMainDb);

/** One put of `putAll`. */
export interface IdbWrite {
  readonly store: MainStore;
  readonly value: unknown;
  readonly key?: IDBValidKey;
}

/** One transaction per call: read-only for reads, read-write for writes. */
export interface IdbAccess {
  get(store: MainStore, key: IDBValidKey): Promise<unknown>;
  /** The values at each key, in their order, from one transaction. */
  getMany(store: MainStore, keys: readonly IDBValidKey[]): Promise<unknown[]>;
  put(store: MainStore, value: unknown, key?: IDBValidKey): Promise<void>;
  /** Every write or none: one transaction, and so one commit, for them all. */
  putAll(writes: readonly IdbWrite[]): Promise<void>;
  delete(store: MainStore, key: IDBValidKey | IDBKeyRange): Promise<void>;
  byIndex(store: MainStore, index: string, value: IDBValidKey): Promise<unknown[]>;
  getAll(store: MainStore): Promise<unknown[]>;
}

export function createIdbAccess(open: DbOpener): IdbAccess {
  /**
   * A connection that another tab asked to close refuses new transactions; the opener has forgotten it by then,
   * so one retry opens the database afresh.
   */
  async function transaction(
    store: MainStore | readonly MainStore[],
    mode: IDBTransactionMode,
  ): Promise<IDBTransaction> {
    const db = await open();
    try {
      return db.transaction(store as MainStore | MainStore[], mode);
    } catch (error) {
      if (!(error instanceof DOMException && error.name === "InvalidStateError")) throw error;
      return (await open()).transaction(store as MainStore | MainStore[], mode);
    }
  }

  return {
    async get(store, key) {
      const tx = await transaction(store, "readonly");
      return idbRequest(tx.objectStore(store).get(key));
    },
    async getMany(store, keys) {
      if (keys.length === 0) return [];
      const tx = await transaction(store, "readonly");
      const objects = tx.objectStore(store);
      return Promise.all(keys.map((key) => idbRequest(objects.get(key))));
    },
    async put(store, value, key) {
      const tx = await transaction(store, "readwrite");
      const done = idbDone(tx);
      tx.objectStore(store).put(value, key);
      await done;
    },
    async putAll(writes) {
      if (writes.length === 0) return;
      const tx = await transaction([...new Set(writes.map((write) => write.store))], "readwrite");
      const done = idbDone(tx);
      try {
        for (const { store, value, key } of writes) tx.objectStore(store).put(value, key);
      } catch (error) {
        // A put that throws (a value it cannot key or clone) would otherwise let the earlier ones commit.
        done.catch(() => undefined);
        tx.abort();
        throw error;
      }
      await done;
    },
    async delete(store, key) {
      const tx = await transaction(store, "readwrite");
      const done = idbDone(tx);
      tx.objectStore(store).delete(key);
      await done;
    },
    async byIndex(store, index, value) {
      const tx = await transaction(store, "readonly");
      return idbRequest(tx.objectStore(store).index(index).getAll(value));
    },
    async getAll(store) {
      const tx = await transaction(store, "readonly");
      return idbRequest(tx.objectStore(store).getAll());
    },
  };
}

const mainDb = createIdbAccess(openDb);

export const idbGet = mainDb.get;
export const idbPut = mainDb.put;
export const idbDelete = mainDb.delete;
export const idbByIndex = mainDb.byIndex;
export const idbGetAll = mainDb.getAll;
