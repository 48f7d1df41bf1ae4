import type { InviteMemory } from "@quilmora/application";
import { parseInviteState, type InviteState } from "@quilmora/domain";
import { LocalKeyValue, STORAGE_KEYS } from "../storage/key-value";

/** The desktop invitation's history on this machine, as JSON in local storage. */
export class LocalInviteMemory implements InviteMemory {
  readonly #kv: LocalKeyValue;

  constructor(kv: LocalKeyValue = new LocalKeyValue()) {
    this.#kv = kv;
  }

  read(): InviteState {
    return parseInviteState(this.#kv.readJson(STORAGE_KEYS.appInvite));
  }

  /** A refused write is dropped: the next visit then counts as a first visit, which never shows the card. */
  write(state: InviteState): void {
    try {
      this.#kv.writeJson(STORAGE_KEYS.appInvite, state);
    } catch {
      // See above.
    }
  }
}
