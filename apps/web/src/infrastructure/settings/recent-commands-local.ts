import { isRecentCommandId, parseRecentCommands, type RecentCommandsStore } from "@quilmora/application";
import { pushRecentCommand } from "@quilmora/domain";
import { LocalKeyValue, STORAGE_KEYS } from "../storage/key-value";

/** The commands run last from the command search, as a JSON list in local storage. */
export class LocalRecentCommands implements RecentCommandsStore {
  readonly #kv: LocalKeyValue;

  constructor(kv: LocalKeyValue = new LocalKeyValue()) {
    this.#kv = kv;
  }

  list(): string[] {
    return parseRecentCommands(this.#kv.readJson(STORAGE_KEYS.recentCommands));
  }

  push(id: string): void {
    if (!isRecentCommandId(id)) return;
    try {
      this.#kv.writeJson(STORAGE_KEYS.recentCommands, pushRecentCommand(this.list(), id));
    } catch {
      // Remembering commands is a convenience; a full or blocked storage costs only that.
    }
  }
}
