import type { PrintPresetStore } from "@quilmora/application";
import type { PrintPreset } from "@quilmora/domain";
import { LocalKeyValue, STORAGE_KEYS } from "../storage/key-value";

/** The user's print presets on this machine, as a JSON list in local storage; read back through a schema. */
export class LocalPrintPresetStore implements PrintPresetStore {
  readonly #kv: LocalKeyValue;

  constructor(kv: LocalKeyValue = new LocalKeyValue()) {
    this.#kv = kv;
  }

  /** An empty list when nothing is stored, storage is blocked or the text is not JSON. */
  load(): unknown {
    return this.#kv.readJson(STORAGE_KEYS.printPresets) ?? [];
  }

  /** Throws when storage refuses. */
  save(list: readonly PrintPreset[]): void {
    this.#kv.writeJson(STORAGE_KEYS.printPresets, list);
  }
}
