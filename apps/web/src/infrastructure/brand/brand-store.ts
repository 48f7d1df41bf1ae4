import type { StudioBrandRow, StudioBrandStore, StudioLogo } from "@quilmora/application";
import { idbDone, idbRequest, lazyDb } from "../storage/idb-core";
import type { DbOpener } from "../storage/idb-core";
import { ownerKey } from "../storage/key-value";

/** A database of its own, so that the album database need not change version for it. */
export const LOGO_DB_NAME = "quilmora-logo";
const BRAND_STORE = "brand";

export const openLogoDb: DbOpener = lazyDb(LOGO_DB_NAME, 1, (db) => {
  if (!db.objectStoreNames.contains(BRAND_STORE)) db.createObjectStore(BRAND_STORE);
});

type Row = Record<string, unknown>;

const isRow = (value: unknown): value is Row => typeof value === "object" && value !== null && !Array.isArray(value);

/** The studio's brand settings and logo, one row per owner; the guest's row is "khach". */
export class IdbStudioBrandStore implements StudioBrandStore {
  readonly #open: DbOpener;

  constructor(open: DbOpener = openLogoDb) {
    this.#open = open;
  }

  async read(ownerId: string): Promise<StudioBrandRow | null> {
    const db = await this.#open();
    const row = await idbRequest(
      db.transaction(BRAND_STORE, "readonly").objectStore(BRAND_STORE).get(ownerKey(ownerId)),
    );
    if (!isRow(row)) return null;
    return { settings: row["settings"] ?? null, logo: storedLogo(row["logo"]) };
  }

  writeSettings(ownerId: string, settings: unknown): Promise<void> {
    return this.#change(ownerId, (row) => ({ ...row, settings }));
  }

  writeLogo(ownerId: string, logo: StudioLogo | null): Promise<void> {
    return this.#change(ownerId, (row) => ({ ...row, logo }));
  }

  /** Reads and writes the row in one transaction, so a settings save and a logo save never overwrite each other. */
  async #change(ownerId: string, change: (row: Row) => Row): Promise<void> {
    const db = await this.#open();
    const tx = db.transaction(BRAND_STORE, "readwrite");
    const done = idbDone(tx);
    const store = tx.objectStore(BRAND_STORE);
    const key = ownerKey(ownerId);
    const read = store.get(key);
    read.onsuccess = () => {
      store.put(change(isRow(read.result) ? read.result : {}), key);
    };
    await done;
  }
}

/** A logo is used only when its file is there and its size makes sense. */
function storedLogo(value: unknown): StudioLogo | null {
  if (!isRow(value)) return null;
  const { blob, width, height, name } = value;
  if (!(blob instanceof Blob)) return null;
  if (typeof width !== "number" || !(width > 0) || typeof height !== "number" || !(height > 0)) return null;
  return { blob, width, height, name: typeof name === "string" ? name : "" };
}
