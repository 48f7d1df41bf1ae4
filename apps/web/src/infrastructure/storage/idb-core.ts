/** A small promise layer over IndexedDB, shared by every database of the page. */

export type DbUpgrade = (db: IDBDatabase, transaction: IDBTransaction, oldVersion: number) => void;

/** Returns the open database, opening it on first use and again after it was closed. */
export type DbOpener = () => Promise<IDBDatabase>;

export function idbRequest<T>(request: IDBRequest<T>): Promise<T> {
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

/** Completes when the transaction commits; fails with its error when it fails or is aborted. */
export function idbDone(transaction: IDBTransaction): Promise<void> {
  return new Promise((resolve, reject) => {
    const aborted = () => new DOMException("The transaction was aborted", "AbortError");
    transaction.oncomplete = () => resolve();
    // A failed request's error reaches the transaction first; the transaction's own error is set only on abort.
    transaction.onerror = (event) => {
      const failed = (event.target as { error?: DOMException | null } | null)?.error;
      reject(failed ?? transaction.error ?? aborted());
    };
    transaction.onabort = () => reject(transaction.error ?? aborted());
  });
}

/**
 * An opener that shares one connection. When another tab asks for a newer version, the connection is closed
 * and forgotten so that the next call opens it afresh; a failed open is forgotten too, so the next call retries.
 */
export function lazyDb(
  name: string,
  version: number,
  upgrade: DbUpgrade,
  factory: () => IDBFactory | undefined = () => globalThis.indexedDB,
): DbOpener {
  let pending: Promise<IDBDatabase> | null = null;
  return () => {
    if (pending) return pending;
    const attempt = openDatabase(factory(), name, version, upgrade).then((db) => {
      const forget = () => {
        if (pending === attempt) pending = null;
      };
      db.onversionchange = () => {
        db.close();
        forget();
      };
      // The browser closed it (storage cleared, disk failure): open again next time.
      db.onclose = forget;
      return db;
    });
    attempt.catch(() => {
      if (pending === attempt) pending = null;
    });
    pending = attempt;
    return attempt;
  };
}

async function openDatabase(
  factory: IDBFactory | undefined,
  name: string,
  version: number,
  upgrade: DbUpgrade,
): Promise<IDBDatabase> {
  if (!factory) throw new DOMException("IndexedDB is not available", "SecurityError");
  try {
    return await openRequest(factory, name, version, upgrade);
  } catch (error) {
    // A newer page in another tab raised the version; its stores include ours, so open what is there.
    if (error instanceof DOMException && error.name === "VersionError")
      return openRequest(factory, name, undefined, upgrade);
    throw error;
  }
}

function openRequest(
  factory: IDBFactory,
  name: string,
  version: number | undefined,
  upgrade: DbUpgrade,
): Promise<IDBDatabase> {
  return new Promise((resolve, reject) => {
    const request = version === undefined ? factory.open(name) : factory.open(name, version);
    request.onupgradeneeded = (event) => {
      const transaction = request.transaction;
      if (!transaction) return;
      try {
        upgrade(request.result, transaction, event.oldVersion);
      } catch (error) {
        transaction.abort();
        reject(error);
      }
    };
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
    // Blocked: other connections were told to close (they do, on versionchange); keep waiting.
  });
}
