import type { PrinterMemoStore, ProfileStore } from "@quilmora/application";
import type { PhotographerProfile, PrinterMemo } from "@quilmora/domain";
import { LocalKeyValue, ownerKey } from "../storage/key-value";

export const printerMemosKey = (account: string) => `quilmora.printerMemos.${ownerKey(account)}`;
export const photographerKey = (account: string) => `quilmora.photographer.${ownerKey(account)}`;

/** Stored text that is not JSON fails the read, which the loaders take as nothing stored. */
function readJson(kv: LocalKeyValue, key: string): unknown {
  const text = kv.read(key);
  return text === null ? null : (JSON.parse(text) as unknown);
}

/** The favourite labs and last orders of each account on this computer. */
export class LocalPrinterMemoStore implements PrinterMemoStore {
  readonly #kv: LocalKeyValue;

  constructor(kv: LocalKeyValue = new LocalKeyValue()) {
    this.#kv = kv;
  }

  read(account: string): unknown {
    return readJson(this.#kv, printerMemosKey(account));
  }

  /** Throws when storage refuses. */
  write(account: string, memos: readonly PrinterMemo[]): void {
    this.#kv.writeJson(printerMemosKey(account), memos);
  }
}

/** The photographer's own details for order e-mails, per account on this computer. */
export class LocalProfileStore implements ProfileStore {
  readonly #kv: LocalKeyValue;

  constructor(kv: LocalKeyValue = new LocalKeyValue()) {
    this.#kv = kv;
  }

  read(account: string): unknown {
    return readJson(this.#kv, photographerKey(account));
  }

  /** Throws when storage refuses. */
  write(account: string, profile: PhotographerProfile): void {
    this.#kv.writeJson(photographerKey(account), profile);
  }
}
