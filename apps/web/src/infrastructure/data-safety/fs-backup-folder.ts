// A folder picked once and written into later without asking: the browser keeps its handle in a database of its
// own, and after the browser forgets the grant one click allows writing again.
import {
  BACKUP_FOLDER_SLOT,
  type AutoBackupTarget,
  type BackupFolderStatus,
  type FolderSlot,
} from "@quilmora/application";
import { writeToDir } from "../export/fs-write";
import { idbDone, idbRequest, lazyDb, type DbOpener } from "../storage/idb-core";

export const FOLDER_DB_NAME = "quilmora-auto-backup";
const HANDLES = "handles";
export const NO_FOLDER_MESSAGE = "Chưa chọn thư mục";

type Permission = BackupFolderStatus["permission"];

/** The parts of a directory handle used here; permission calls are missing on some platforms. */
export interface FolderHandle {
  readonly name: string;
  getDirectoryHandle(name: string, options?: { create?: boolean }): Promise<FileSystemDirectoryHandle>;
  queryPermission?(options: { mode: "readwrite" }): Promise<Permission>;
  requestPermission?(options: { mode: "readwrite" }): Promise<Permission>;
}

type DirectoryPicker = (options: { id: string; mode: "readwrite"; startIn: string }) => Promise<FolderHandle>;

export const openFolderDb = (factory: () => IDBFactory | undefined = () => globalThis.indexedDB): DbOpener =>
  lazyDb(
    FOLDER_DB_NAME,
    1,
    (db) => {
      if (!db.objectStoreNames.contains(HANDLES)) db.createObjectStore(HANDLES);
    },
    factory,
  );

export interface FsBackupFolderOptions {
  readonly scope?: object;
  readonly open?: DbOpener;
}

export class FsBackupFolder implements AutoBackupTarget {
  readonly #slot: FolderSlot;
  readonly #scope: object;
  readonly #open: DbOpener;
  #handle: FolderHandle | null = null;

  constructor(slot: FolderSlot = BACKUP_FOLDER_SLOT, options: FsBackupFolderOptions = {}) {
    this.#slot = slot;
    this.#scope = options.scope ?? globalThis;
    this.#open = options.open ?? openFolderDb();
  }

  #picker(): DirectoryPicker | null {
    const picker = (this.#scope as { showDirectoryPicker?: DirectoryPicker }).showDirectoryPicker;
    return typeof picker === "function" ? picker.bind(this.#scope) : null;
  }

  supported(): boolean {
    return this.#picker() !== null && typeof (this.#scope as { indexedDB?: unknown }).indexedDB !== "undefined";
  }

  async #folder(): Promise<FolderHandle | null> {
    if (this.#handle) return this.#handle;
    try {
      const db = await this.#open();
      const stored = await idbRequest(db.transaction(HANDLES).objectStore(HANDLES).get(this.#slot.key));
      this.#handle = isFolderHandle(stored) ? stored : null;
    } catch {
      this.#handle = null;
    }
    return this.#handle;
  }

  async status(): Promise<BackupFolderStatus | null> {
    const folder = await this.#folder();
    if (!folder) return null;
    const permission = folder.queryPermission ? await folder.queryPermission({ mode: "readwrite" }) : "granted";
    return { name: folder.name, permission };
  }

  async pick(): Promise<string | null> {
    const picker = this.#picker();
    if (!picker) return null;
    let folder: FolderHandle;
    try {
      folder = await picker({ id: this.#slot.pickerId, mode: "readwrite", startIn: this.#slot.startIn });
    } catch (error) {
      if (error instanceof DOMException && error.name === "AbortError") return null;
      throw error;
    }
    const db = await this.#open();
    const transaction = db.transaction(HANDLES, "readwrite");
    const done = idbDone(transaction);
    transaction.objectStore(HANDLES).put(folder, this.#slot.key);
    await done;
    this.#handle = folder;
    return folder.name;
  }

  async allow(): Promise<boolean> {
    const folder = await this.#folder();
    if (!folder) return false;
    if (!folder.requestPermission) return true;
    return (await folder.requestPermission({ mode: "readwrite" })) === "granted";
  }

  async forget(): Promise<void> {
    this.#handle = null;
    try {
      const db = await this.#open();
      const transaction = db.transaction(HANDLES, "readwrite");
      const done = idbDone(transaction);
      transaction.objectStore(HANDLES).delete(this.#slot.key);
      await done;
    } catch {
      // Nothing stored to forget, or storage gone: either way no folder is used any more.
    }
  }

  async #sub(name: string): Promise<FileSystemDirectoryHandle> {
    const folder = await this.#folder();
    if (!folder) throw new Error(NO_FOLDER_MESSAGE);
    return folder.getDirectoryHandle(name, { create: true });
  }

  async write(dir: string, fileName: string, data: Blob): Promise<void> {
    await writeToDir(await this.#sub(dir), fileName, data);
  }

  async list(dir: string): Promise<string[]> {
    const sub = (await this.#sub(dir)) as FileSystemDirectoryHandle & {
      values?: () => AsyncIterable<{ kind: string; name: string }>;
    };
    if (typeof sub.values !== "function") return [];
    const names: string[] = [];
    for await (const entry of sub.values()) if (entry.kind === "file") names.push(entry.name);
    return names;
  }

  async remove(dir: string, fileName: string): Promise<void> {
    await (await this.#sub(dir)).removeEntry(fileName);
  }
}

function isFolderHandle(value: unknown): value is FolderHandle {
  return (
    typeof value === "object" &&
    value !== null &&
    typeof (value as { getDirectoryHandle?: unknown }).getDirectoryHandle === "function"
  );
}
