import { defaultSettings, isValidSetting, modifiedSettingKeys, sanitizeSettings, settingDef } from "@quilmora/domain";
import type { SettingKey, SettingsPlatform, SettingsValues } from "@quilmora/domain";

export const SETTINGS_VERSION = 1;

/** The stored form is {v, values}; the store keeps it as it is given. */
export interface SettingsStore {
  /** The raw stored data, or null when there is none. */
  load(): unknown;
  save(data: StoredSettings): void;
}

export interface StoredSettings {
  readonly v: number;
  readonly values: Readonly<Record<string, unknown>>;
}

/** Steps from version n to n + 1, by n. None exist yet. */
const MIGRATIONS: Readonly<Record<number, (values: Record<string, unknown>) => Record<string, unknown>>> = {};

const isPlainObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);

/** The values of a stored record, or null when the data does not have the stored form. */
export function parseStoredSettings(raw: unknown): Record<string, unknown> | null {
  if (!isPlainObject(raw) || !Number.isInteger(raw.v) || (raw.v as number) < 1 || !isPlainObject(raw.values)) {
    return null;
  }
  let values = raw.values;
  for (let version = raw.v as number; version < SETTINGS_VERSION; version += 1) {
    const step = MIGRATIONS[version];
    if (step) values = step(values);
  }
  return values;
}

/** Clean values of every key; a failing or damaged store reads as defaults, key by key. */
export function readSettings(store: SettingsStore, platform: SettingsPlatform = "web"): SettingsValues {
  let raw: unknown;
  try {
    raw = store.load();
  } catch {
    raw = null;
  }
  return sanitizeSettings(parseStoredSettings(raw) ?? {}, platform);
}

export function saveAllSettings(store: SettingsStore, values: SettingsValues): void {
  try {
    store.save({ v: SETTINGS_VERSION, values });
  } catch {
    // The values still apply for this session.
  }
}

/** The same object when nothing changes (unknown key, invalid or equal value); else the new values, saved. */
export function writeSetting(
  store: SettingsStore,
  values: SettingsValues,
  key: string,
  value: unknown,
): SettingsValues {
  if (!isValidSetting(key, value) || values[key as SettingKey] === value) return values;
  const next = { ...values, [key]: value } as SettingsValues;
  saveAllSettings(store, next);
  return next;
}

export function resetSetting(
  store: SettingsStore,
  values: SettingsValues,
  key: string,
  platform: SettingsPlatform = "web",
): SettingsValues {
  if (!settingDef(key)) return values;
  return writeSetting(store, values, key, defaultSettings(platform)[key as SettingKey]);
}

export const modifiedKeys = modifiedSettingKeys;
