import { defaultSettings, isSettingKey, modifiedSettingKeys } from "@quilmora/domain";
import type { SettingKey, SettingsPlatform, SettingsValues } from "@quilmora/domain";
import { readSettings, saveAllSettings, writeSetting } from "../settings/stored-settings";
import type { SettingsStore } from "../settings/stored-settings";

export const SETTINGS_UNDO_LIMIT = 50;

export interface SettingsSnapshot {
  readonly values: SettingsValues;
  readonly canUndo: boolean;
  /** Keys whose value differs from the platform default, in list order. */
  readonly modified: readonly SettingKey[];
}

type UndoEntry =
  | { readonly kind: "key"; readonly key: SettingKey; readonly previous: unknown }
  | {
      readonly kind: "all";
      readonly values: SettingsValues;
    };

export interface SetOptions {
  /** False for changes the user did not make in the dialog, such as the address's language. */
  readonly undoable?: boolean;
}

/** The running settings: read once at construction, then written only through this service. */
export class SettingsService {
  readonly #store: SettingsStore;
  readonly #platform: SettingsPlatform;
  readonly #listeners = new Set<() => void>();
  readonly #undo: UndoEntry[] = [];
  #snapshot: SettingsSnapshot;

  constructor(store: SettingsStore, platform: SettingsPlatform = "web") {
    this.#store = store;
    this.#platform = platform;
    this.#snapshot = this.#build(readSettings(store, platform));
  }

  get platform(): SettingsPlatform {
    return this.#platform;
  }

  /** The same object until something changes, so observers can compare by identity. */
  snapshot(): SettingsSnapshot {
    return this.#snapshot;
  }

  get(): SettingsValues {
    return this.#snapshot.values;
  }

  subscribe(listener: () => void): () => void {
    this.#listeners.add(listener);
    return () => {
      this.#listeners.delete(listener);
    };
  }

  set(key: string, value: unknown, options: SetOptions = {}): void {
    const current = this.#snapshot.values;
    const next = writeSetting(this.#store, current, key, value);
    if (next === current || !isSettingKey(key)) return;
    if (options.undoable !== false) this.#push({ kind: "key", key, previous: current[key] });
    this.#commit(next);
  }

  reset(key: string): void {
    if (!isSettingKey(key)) return;
    this.set(key, defaultSettings(this.#platform)[key]);
  }

  resetAll(): void {
    const current = this.#snapshot.values;
    if (modifiedSettingKeys(current, this.#platform).length === 0) return;
    this.#push({ kind: "all", values: current });
    const defaults = defaultSettings(this.#platform);
    saveAllSettings(this.#store, defaults);
    this.#commit(defaults);
  }

  /** The restored key, "all" for a reset of everything, or null when there is nothing to undo. */
  undo(): SettingKey | "all" | null {
    const entry = this.#undo.pop();
    if (!entry) return null;
    if (entry.kind === "all") {
      saveAllSettings(this.#store, entry.values);
      this.#commit(entry.values);
      return "all";
    }
    // A kept value that is no longer valid changes nothing, but canUndo must still be told.
    this.#commit(writeSetting(this.#store, this.#snapshot.values, entry.key, entry.previous));
    return entry.key;
  }

  #push(entry: UndoEntry): void {
    this.#undo.push(entry);
    if (this.#undo.length > SETTINGS_UNDO_LIMIT) this.#undo.shift();
  }

  #build(values: SettingsValues): SettingsSnapshot {
    return { values, canUndo: this.#undo.length > 0, modified: modifiedSettingKeys(values, this.#platform) };
  }

  #commit(values: SettingsValues): void {
    this.#snapshot = this.#build(values);
    for (const listener of [...this.#listeners]) listener();
  }
}
