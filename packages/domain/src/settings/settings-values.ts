import { namingValid } from "../export/naming-valid";
import { SETTING_DEFS, settingDef } from "./setting-defs";
import type { SettingDef, SettingKey, SettingsPlatform, SettingsValues } from "./setting-defs";

/** Ids issued by the shell or the preset store, never paths: a Windows path with ":" or "\" fails. */
const ID_TEXT = /^[A-Za-z0-9_.-]{0,64}$/;

export function defaultSettings(platform: SettingsPlatform = "web"): SettingsValues {
  const values: Record<string, unknown> = {};
  for (const def of SETTING_DEFS) values[def.key] = def.default;
  if (platform === "desktop") values["export.destination"] = "folder";
  return values as SettingsValues;
}

export const DEFAULT_SETTINGS: SettingsValues = defaultSettings("web");

export function validSettingValue(def: SettingDef, value: unknown): boolean {
  switch (def.kind) {
    case "toggle":
      return typeof value === "boolean";
    case "choice":
      return def.values.some((allowed) => allowed === value);
    case "text":
      if (typeof value !== "string" || value.length > def.maxLength) return false;
      if (def.key === "export.naming") return namingValid(value);
      if (def.key === "color.printPreset" || def.key === "storage.libraryFolder") return ID_TEXT.test(value);
      return true;
    default: {
      const unknownKind: never = def;
      return unknownKind;
    }
  }
}

const isPlainObject = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);

/** Every declared key, each from `raw` when valid there, else its default; unknown keys are dropped. */
export function sanitizeSettings(raw: unknown, platform: SettingsPlatform = "web"): SettingsValues {
  const values: Record<string, unknown> = { ...defaultSettings(platform) };
  if (!isPlainObject(raw)) return values as SettingsValues;
  for (const def of SETTING_DEFS) {
    if (!Object.hasOwn(raw, def.key)) continue;
    const value = raw[def.key];
    if (value !== undefined && validSettingValue(def, value)) values[def.key] = value;
  }
  return values as SettingsValues;
}

export function modifiedSettingKeys(values: SettingsValues, platform: SettingsPlatform = "web"): SettingKey[] {
  const defaults = defaultSettings(platform);
  return SETTING_DEFS.map((def) => def.key).filter((key) => values[key] !== defaults[key]);
}

export function isValidSetting(key: string, value: unknown): boolean {
  const def = settingDef(key);
  return def !== undefined && validSettingValue(def, value);
}

export type MotionChoice = SettingsValues["appearance.motion"];

export function motionReduced(motion: MotionChoice, systemReduced: boolean): boolean {
  return motion === "reduce" || (motion === "system" && systemReduced);
}

export function flipAnimationOn(values: SettingsValues, systemReduced: boolean): boolean {
  const flip = values["appearance.flipAnimation"];
  if (flip === "on") return true;
  if (flip === "off") return false;
  return !motionReduced(values["appearance.motion"], systemReduced);
}
