/**
 * The application's preferences as one declared list: the stored form, the cleaning of stored values, the
 * defaults and the settings dialog are all built from it. It holds no interface text.
 */

export type SettingsPlatform = "web" | "desktop";
export type SettingGroup =
  "general" | "appearance" | "editor" | "export" | "color" | "performance" | "privacy" | "storage";
export type SettingValue = boolean | string | number;

interface DefBase<K extends string> {
  readonly key: K;
  readonly group: SettingGroup;
  readonly order: number;
  /** "web" or "desktop": the setting means something only there. */
  readonly platform: "all" | SettingsPlatform;
}

export type SettingDef =
  | (DefBase<string> & { readonly kind: "toggle"; readonly default: boolean })
  | (DefBase<string> & {
      readonly kind: "choice";
      readonly values: readonly (string | number)[];
      readonly default: string | number;
    })
  | (DefBase<string> & { readonly kind: "text"; readonly maxLength: number; readonly default: string });

export const SETTING_GROUPS: readonly SettingGroup[] = [
  "general",
  "appearance",
  "editor",
  "export",
  "color",
  "performance",
  "privacy",
  "storage",
];

export const SETTING_DEFS = [
  {
    key: "general.language",
    group: "general",
    order: 1,
    platform: "all",
    kind: "choice",
    values: ["vi", "en"],
    default: "vi",
  },
  { key: "general.reopenLastAlbum", group: "general", order: 2, platform: "all", kind: "toggle", default: false },
  {
    key: "general.confirmCloseWhileExporting",
    group: "general",
    order: 3,
    platform: "all",
    kind: "toggle",
    default: true,
  },
  { key: "general.appInvite", group: "general", order: 4, platform: "web", kind: "toggle", default: true },
  {
    key: "appearance.theme",
    group: "appearance",
    order: 1,
    platform: "all",
    kind: "choice",
    values: ["system", "light", "dark"],
    default: "dark",
  },
  { key: "appearance.largeText", group: "appearance", order: 2, platform: "all", kind: "toggle", default: false },
  {
    key: "appearance.motion",
    group: "appearance",
    order: 3,
    platform: "all",
    kind: "choice",
    values: ["system", "reduce", "full"],
    default: "system",
  },
  {
    key: "appearance.flipAnimation",
    group: "appearance",
    order: 4,
    platform: "all",
    kind: "choice",
    values: ["auto", "on", "off"],
    default: "auto",
  },
  { key: "editor.snap", group: "editor", order: 1, platform: "all", kind: "toggle", default: true },
  { key: "editor.clientNotes", group: "editor", order: 2, platform: "all", kind: "toggle", default: true },
  {
    key: "export.format",
    group: "export",
    order: 1,
    platform: "all",
    kind: "choice",
    values: ["auto", "pdf", "jpg", "tiff"],
    default: "auto",
  },
  {
    key: "export.dpi",
    group: "export",
    order: 2,
    platform: "all",
    kind: "choice",
    values: [300, 240, 150],
    default: 300,
  },
  { key: "export.bleed", group: "export", order: 3, platform: "all", kind: "toggle", default: true },
  { key: "export.naming", group: "export", order: 4, platform: "all", kind: "text", maxLength: 120, default: "" },
  {
    key: "export.destination",
    group: "export",
    order: 5,
    platform: "all",
    kind: "choice",
    values: ["download", "folder"],
    default: "download",
  },
  { key: "export.openFolderWhenDone", group: "export", order: 6, platform: "desktop", kind: "toggle", default: true },
  {
    key: "color.outputSpace",
    group: "color",
    order: 1,
    platform: "all",
    kind: "choice",
    values: ["srgb", "adobe-rgb"],
    default: "srgb",
  },
  { key: "color.printPreset", group: "color", order: 2, platform: "all", kind: "text", maxLength: 64, default: "" },
  {
    key: "performance.mode",
    group: "performance",
    order: 1,
    platform: "all",
    kind: "choice",
    values: ["auto", "light", "balanced", "fast"],
    default: "auto",
  },
  { key: "privacy.metrics", group: "privacy", order: 1, platform: "all", kind: "toggle", default: true },
  { key: "privacy.crashReports", group: "privacy", order: 2, platform: "all", kind: "toggle", default: false },
  {
    key: "storage.originals",
    group: "storage",
    order: 1,
    platform: "desktop",
    kind: "choice",
    values: ["link", "copy"],
    default: "link",
  },
  {
    key: "storage.libraryFolder",
    group: "storage",
    order: 2,
    platform: "desktop",
    kind: "text",
    maxLength: 64,
    default: "",
  },
] as const satisfies readonly SettingDef[];

export type SettingKey = (typeof SETTING_DEFS)[number]["key"];

/** The value type of each key, as its declaration allows. */
export type SettingsValues = {
  readonly [D in (typeof SETTING_DEFS)[number] as D["key"]]: D extends { kind: "toggle" }
    ? boolean
    : D extends { kind: "choice"; values: readonly (infer V)[] }
      ? V
      : string;
};

const DEFS_BY_KEY: ReadonlyMap<string, SettingDef> = new Map(SETTING_DEFS.map((def) => [def.key, def]));

export function settingDef(key: string): SettingDef | undefined {
  return DEFS_BY_KEY.get(key);
}

export function isSettingKey(key: string): key is SettingKey {
  return DEFS_BY_KEY.has(key);
}
