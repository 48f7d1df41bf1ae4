import { SETTINGS_VERSION, type SettingsStore, type StoredSettings } from "@quilmora/application";
import { sanitizeSettings, type SettingsPlatform } from "@quilmora/domain";
import { LocalKeyValue, STORAGE_KEYS } from "../storage/key-value";

interface PrivacySignals {
  readonly doNotTrack?: string | null;
  readonly globalPrivacyControl?: boolean;
}

function browserSignals(): PrivacySignals {
  const nav = globalThis.navigator as (Navigator & { globalPrivacyControl?: boolean }) | undefined;
  return { doNotTrack: nav?.doNotTrack ?? null, globalPrivacyControl: nav?.globalPrivacyControl === true };
}

/**
 * The settings record in local storage. Every save also mirrors the theme and large text into their own small
 * keys, which the page document's early script reads to paint the right theme before the application loads.
 */
export class LocalSettingsStore implements SettingsStore {
  readonly #platform: SettingsPlatform;
  readonly #kv: LocalKeyValue;
  readonly #signals: () => PrivacySignals;

  constructor(
    platform: SettingsPlatform = "web",
    kv: LocalKeyValue = new LocalKeyValue(),
    signals: () => PrivacySignals = browserSignals,
  ) {
    this.#platform = platform;
    this.#kv = kv;
    this.#signals = signals;
  }

  hasStored(): boolean {
    return this.#kv.read(STORAGE_KEYS.settings) !== null;
  }

  /** The stored record (null when its text is not JSON); on a first run, one made from the older keys. */
  load(): unknown {
    if (this.hasStored()) return this.#kv.readJson(STORAGE_KEYS.settings);
    const record: StoredSettings = {
      v: SETTINGS_VERSION,
      values: sanitizeSettings(this.legacySettings(), this.#platform),
    };
    this.save(record);
    return record;
  }

  save(data: StoredSettings): void {
    try {
      this.#kv.writeJson(STORAGE_KEYS.settings, data);
    } catch {
      // Blocked or full storage: the values still apply for this session.
    }
    if (!data.values) return;
    const theme = data.values["appearance.theme"];
    try {
      this.#kv.write(STORAGE_KEYS.theme, typeof theme === "string" ? theme : "dark");
      this.#kv.write(STORAGE_KEYS.largeText, data.values["appearance.largeText"] === true ? "1" : "0");
    } catch {
      // Only the first paint of the next load is affected.
    }
  }

  /** The values kept under the older one-option keys, only those found. */
  legacySettings(): Record<string, unknown> {
    const read = (key: string) => this.#kv.read(key);
    const values: Record<string, unknown> = {};
    const theme = read(STORAGE_KEYS.theme);
    if (theme === "light" || theme === "dark") values["appearance.theme"] = theme;
    if (read(STORAGE_KEYS.largeText) === "1") values["appearance.largeText"] = true;
    if (read(STORAGE_KEYS.legacyLang) === "en") values["general.language"] = "en";
    const flip = read(STORAGE_KEYS.legacyFlipAnim);
    if (flip === "1") values["appearance.flipAnimation"] = "on";
    if (flip === "0") values["appearance.flipAnimation"] = "off";
    if (read(STORAGE_KEYS.legacySnap) === "0") values["editor.snap"] = false;
    if (read(STORAGE_KEYS.legacyClientNotes) === "0") values["editor.clientNotes"] = false;
    const metrics = read(STORAGE_KEYS.legacyMetrics);
    const { doNotTrack, globalPrivacyControl } = this.#signals();
    values["privacy.metrics"] =
      metrics === null ? !(doNotTrack === "1" || globalPrivacyControl === true) : metrics === "1";
    return values;
  }
}
