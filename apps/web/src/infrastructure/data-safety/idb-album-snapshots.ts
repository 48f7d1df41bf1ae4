// Version history in its own database: a damaged or deleted history never touches the albums, and upgrading the
// main database stays independent of it. Info and data are written and deleted in one transaction.
import { albumSnapshotInfoSchema, type AlbumSnapshotInfo, type AlbumSnapshots } from "@quilmora/application";
import type { Album } from "@quilmora/domain";
import { idbDone, idbRequest, lazyDb, type DbOpener } from "../storage/idb-core";

export const HISTORY_DB_NAME = "quilmora-lich-su";
const HISTORY_DB_VERSION = 1;
const INFO = "info";
const DATA = "data";

function upgradeHistoryDb(db: IDBDatabase): void {
  if (!db.objectStoreNames.contains(INFO)) {
    db.createObjectStore(INFO, { keyPath: "id" }).createIndex("albumId", "albumId");
  }
  if (!db.objectStoreNames.contains(DATA)) db.createObjectStore(DATA);
}

export const openHistoryDb = (factory: () => IDBFactory | undefined = () => globalThis.indexedDB): DbOpener =>
  lazyDb(HISTORY_DB_NAME, HISTORY_DB_VERSION, upgradeHistoryDb, factory);

export class IdbAlbumSnapshots implements AlbumSnapshots {
  readonly #open: DbOpener;

  constructor(open: DbOpener = openHistoryDb()) {
    this.#open = open;
  }

  /** Records that fail the schema are left out: they cannot be listed sensibly, and reverting needs the info. */
  async list(albumId: string): Promise<AlbumSnapshotInfo[]> {
    const db = await this.#open();
    const rows = await idbRequest(db.transaction(INFO).objectStore(INFO).index("albumId").getAll(albumId));
    return rows.flatMap((row: unknown) => {
      const parsed = albumSnapshotInfoSchema.safeParse(row);
      return parsed.success ? [parsed.data] : [];
    });
  }

  async get(snapshotId: string): Promise<unknown> {
    const db = await this.#open();
    return (await idbRequest(db.transaction(DATA).objectStore(DATA).get(snapshotId))) ?? null;
  }

  async add(info: AlbumSnapshotInfo, album: Album): Promise<void> {
    const db = await this.#open();
    const transaction = db.transaction([INFO, DATA], "readwrite");
    const done = idbDone(transaction);
    try {
      transaction.objectStore(DATA).put(album, info.id);
      transaction.objectStore(INFO).put(info);
    } catch (error) {
      // An album that cannot be cloned throws here; nothing of the snapshot may stay.
      done.catch(() => undefined);
      transaction.abort();
      throw error;
    }
    await done;
  }

  async remove(snapshotIds: readonly string[]): Promise<void> {
    if (snapshotIds.length === 0) return;
    const db = await this.#open();
    const transaction = db.transaction([INFO, DATA], "readwrite");
    const done = idbDone(transaction);
    for (const id of snapshotIds) {
      transaction.objectStore(INFO).delete(id);
      transaction.objectStore(DATA).delete(id);
    }
    await done;
  }

  async removeAlbum(albumId: string): Promise<void> {
    const db = await this.#open();
    const ids = await idbRequest(db.transaction(INFO).objectStore(INFO).index("albumId").getAllKeys(albumId));
    await this.remove(ids.map(String));
  }
}
