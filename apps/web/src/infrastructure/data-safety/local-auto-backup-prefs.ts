import { AUTO_BACKUP_KEY, type AutoBackupPrefs, type AutoBackupPrefsStore } from "@quilmora/application";
import { LocalKeyValue } from "../storage/key-value";

/** The automatic backup preferences of this machine, as JSON in local storage. */
export class LocalAutoBackupPrefs implements AutoBackupPrefsStore {
  readonly #kv: LocalKeyValue;

  constructor(kv: LocalKeyValue = new LocalKeyValue()) {
    this.#kv = kv;
  }

  load(): unknown {
    return this.#kv.readJson(AUTO_BACKUP_KEY);
  }

  save(prefs: AutoBackupPrefs): void {
    try {
      this.#kv.writeJson(AUTO_BACKUP_KEY, prefs);
    } catch {
      // Private browsing or a full disk: the next visit backs up again, which does no harm.
    }
  }
}
