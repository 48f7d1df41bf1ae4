import {
  AppError,
  personalAssetSchema,
  type AssetFileRole,
  type FileData,
  type PersonalAsset,
  type PersonalAssetServices,
  type PreparedAsset,
  type PutResult,
} from "@quilmora/application";
import { idbDone, idbRequest, lazyDb, type DbOpener } from "../storage/idb-core";
import { ownerKey } from "../storage/key-value";

/** A database of its own, so that the album database need not change version for it. */
export const PERSONAL_ASSET_DB_NAME = "quilmora-anh-cua-toi";
const ASSETS = "assets";
const NAME_MAX = 120;

export function upgradePersonalAssetDb(db: IDBDatabase): void {
  if (db.objectStoreNames.contains(ASSETS)) return;
  const store = db.createObjectStore(ASSETS, { keyPath: ["owner", "id"] });
  store.createIndex("owner", "owner", { unique: false });
}

export const openPersonalAssetDb: DbOpener = lazyDb(PERSONAL_ASSET_DB_NAME, 1, upgradePersonalAssetDb);

interface Row extends PersonalAsset {
  readonly owner: string;
  readonly file: FileData;
  readonly preview: FileData;
  readonly thumb: FileData;
}

/** A row counts only with sound fields and its three files; anything else is as good as missing. */
function validRow(value: unknown): Row | null {
  if (typeof value !== "object" || value === null) return null;
  const { owner, file, preview, thumb } = value as Partial<Row>;
  if (typeof owner !== "string" || ![file, preview, thumb].every((blob) => blob instanceof Blob)) return null;
  const asset = personalAssetSchema.safeParse(value);
  return asset.success ? { ...asset.data, owner, file: file!, preview: preview!, thumb: thumb! } : null;
}

const assetOf = ({ owner: _owner, file: _file, preview: _preview, thumb: _thumb, ...asset }: Row): PersonalAsset =>
  asset;

const preparedOf = (row: Row): PreparedAsset => ({
  asset: assetOf(row),
  file: row.file,
  preview: row.preview,
  thumb: row.thumb,
});

/** The user's own images, one set per account (the guest's under "khach"), each call one transaction. */
export class IdbPersonalAssetStore implements PersonalAssetServices {
  readonly #owner: () => string;
  readonly #open: DbOpener;
  readonly #listeners = new Set<() => void>();
  /** The same id is the same content, so an address stays good for the session. */
  readonly #thumbUrls = new Map<string, Promise<string | null>>();

  constructor(owner: () => string, open: DbOpener = openPersonalAssetDb) {
    this.#owner = owner;
    this.#open = open;
  }

  #key(id: string): [string, string] {
    return [ownerKey(this.#owner()), id];
  }

  async #transaction(mode: IDBTransactionMode): Promise<{ tx: IDBTransaction; store: IDBObjectStore }> {
    const tx = (await this.#open()).transaction(ASSETS, mode);
    return { tx, store: tx.objectStore(ASSETS) };
  }

  async #row(id: string): Promise<Row | null> {
    const { store } = await this.#transaction("readonly");
    return validRow(await idbRequest(store.get(this.#key(id))));
  }

  #changed(): void {
    for (const listener of [...this.#listeners]) listener();
  }

  async list(): Promise<PersonalAsset[]> {
    const { store } = await this.#transaction("readonly");
    const rows = await idbRequest(store.index("owner").getAll(ownerKey(this.#owner())));
    return rows
      .flatMap((value) => validRow(value) ?? [])
      .map(assetOf)
      .sort((a, b) => b.createdAt - a.createdAt);
  }

  async get(id: string): Promise<PersonalAsset | null> {
    const row = await this.#row(id);
    return row ? assetOf(row) : null;
  }

  async data(id: string, which: AssetFileRole): Promise<FileData | null> {
    return (await this.#row(id))?.[which] ?? null;
  }

  async put(prepared: PreparedAsset): Promise<PutResult> {
    const { tx, store } = await this.#transaction("readwrite");
    const done = idbDone(tx);
    const key = this.#key(prepared.asset.id);
    let result = "added" as PutResult;
    const read = store.get(key);
    read.onsuccess = () => {
      const existing = validRow(read.result);
      if (existing && existing.hidden !== true) {
        result = "exists";
      } else if (existing) {
        const { hidden: _hidden, ...shown } = existing;
        store.put(shown);
        result = "shown";
      } else {
        const { hidden: _hidden, ...asset } = prepared.asset;
        store.put({ ...asset, owner: key[0], file: prepared.file, preview: prepared.preview, thumb: prepared.thumb });
      }
    };
    await done;
    if (result !== "exists") this.#changed();
    return result;
  }

  async update(id: string, change: { readonly name?: string; readonly hidden?: boolean }): Promise<void> {
    const { tx, store } = await this.#transaction("readwrite");
    const done = idbDone(tx);
    let missing = false;
    const read = store.get(this.#key(id));
    read.onsuccess = () => {
      const row = validRow(read.result);
      if (!row) {
        missing = true;
        tx.abort();
        return;
      }
      const name = change.name?.trim().slice(0, NAME_MAX) || row.name;
      const next: Row = { ...row, name };
      store.put(change.hidden === undefined ? next : { ...next, hidden: change.hidden });
    };
    try {
      await done;
    } catch (error) {
      if (missing) throw new AppError("QMR-209", id);
      throw error;
    }
    this.#changed();
  }

  async remove(id: string): Promise<PreparedAsset | null> {
    const { tx, store } = await this.#transaction("readwrite");
    const done = idbDone(tx);
    const key = this.#key(id);
    let removed: unknown;
    const read = store.get(key);
    read.onsuccess = () => {
      removed = read.result;
      if (removed !== undefined) store.delete(key);
    };
    await done;
    if (removed === undefined) return null;
    this.#changed();
    const row = validRow(removed);
    return row ? preparedOf(row) : null;
  }

  thumbUrl(id: string): Promise<string | null> {
    let url = this.#thumbUrls.get(id);
    if (!url) {
      url = this.data(id, "thumb").then((thumb) => (thumb ? URL.createObjectURL(thumb) : null));
      // A failed or empty answer is asked again next time.
      url.then(
        (found) => found ?? this.#thumbUrls.delete(id),
        () => this.#thumbUrls.delete(id),
      );
      this.#thumbUrls.set(id, url);
    }
    return url;
  }

  onChange(listener: () => void): () => void {
    this.#listeners.add(listener);
    return () => this.#listeners.delete(listener);
  }
}
