import { z } from "zod";
import { LocalKeyValue } from "../storage/key-value";

export const SEEN_REJECTED_KEY = "qmr.community.seenRejected";
export const SHARE_HINT_OFF_KEY = "qmr.community.shareHintOff";
/** The newest ids kept: older rejections are long acknowledged. */
export const SEEN_REJECTED_MAX = 500;

const seenSchema = z.array(z.unknown());

/** What this computer remembers about sharing: acknowledged rejections and the invitation switch. */
export interface CommunityMemory {
  seenRejected(): readonly string[];
  addSeen(ids: readonly string[]): void;
  shareHintOff(): boolean;
  turnShareHintOff(): void;
}

/** In local storage; unreadable storage counts as empty and failed writes are ignored. */
export class LocalCommunityMemory implements CommunityMemory {
  readonly #store: LocalKeyValue;

  constructor(store: LocalKeyValue = new LocalKeyValue()) {
    this.#store = store;
  }

  seenRejected(): readonly string[] {
    const parsed = seenSchema.safeParse(this.#store.readJson(SEEN_REJECTED_KEY));
    return parsed.success ? parsed.data.filter((id): id is string => typeof id === "string") : [];
  }

  addSeen(ids: readonly string[]): void {
    // A repeated id moves to the end, so the newest acknowledgements survive the cut.
    const all = [...this.seenRejected(), ...ids];
    const unique = all.filter((id, index) => all.lastIndexOf(id) === index);
    this.#write(SEEN_REJECTED_KEY, JSON.stringify(unique.slice(-SEEN_REJECTED_MAX)));
  }

  shareHintOff(): boolean {
    return this.#store.read(SHARE_HINT_OFF_KEY) === "1";
  }

  turnShareHintOff(): void {
    this.#write(SHARE_HINT_OFF_KEY, "1");
  }

  #write(key: string, value: string): void {
    try {
      this.#store.write(key, value);
    } catch {
      // Blocked or full storage: the notice may come back on the next load, nothing worse.
    }
  }
}
