import { SETTING_DEFS } from "@quilmora/domain";
import type { SettingDef, SettingGroup } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import type { IconType } from "../kit/icons";
import {
  AccountIcon,
  AppearanceIcon,
  EditIcon,
  ExportIcon,
  Info,
  KeyboardIcon,
  PerformanceIcon,
  Print,
  PrivacyIcon,
  SettingsIcon,
  StorageIcon,
} from "../kit/icons";
import { SETTING_LABELS } from "./settings-labels";
import type { SettingKey } from "@quilmora/domain";

/** Groups that draw content of their own; `storage` also has keys. */
export type ExtraGroup = "account" | "shortcuts" | "storage" | "about";
export type GroupId = SettingGroup | ExtraGroup;

export const GROUP_ORDER: readonly GroupId[] = [
  "general",
  "appearance",
  "editor",
  "export",
  "color",
  "performance",
  "privacy",
  "account",
  "shortcuts",
  "storage",
  "about",
];

export const EXTRA_GROUPS: readonly ExtraGroup[] = ["account", "shortcuts", "storage", "about"];

export function isExtraGroup(group: GroupId): group is ExtraGroup {
  return (EXTRA_GROUPS as readonly string[]).includes(group);
}

/** The short names used in "/cai-dat?nhom=…". */
export const GROUP_SLUGS: Readonly<Record<string, GroupId>> = {
  chung: "general",
  "giao-dien": "appearance",
  "trinh-sua": "editor",
  "xuat-file": "export",
  "mau-va-in": "color",
  "hieu-nang": "performance",
  "rieng-tu": "privacy",
  "tai-khoan": "account",
  "phim-tat": "shortcuts",
  "luu-tru": "storage",
  "gioi-thieu": "about",
};

export const GROUP_ICONS: Readonly<Record<GroupId, IconType>> = {
  general: SettingsIcon,
  appearance: AppearanceIcon,
  editor: EditIcon,
  export: ExportIcon,
  color: Print,
  performance: PerformanceIcon,
  privacy: PrivacyIcon,
  account: AccountIcon,
  shortcuts: KeyboardIcon,
  storage: StorageIcon,
  about: Info,
};

export function groupTitle(group: GroupId): string {
  switch (group) {
    case "general":
      return t("Chung");
    case "appearance":
      return t("Giao diện");
    case "editor":
      return t("Trình sửa");
    case "export":
      return t("Xuất file");
    case "color":
      return t("Màu và in");
    case "performance":
      return t("Hiệu năng");
    case "privacy":
      return t("Quyền riêng tư");
    case "account":
      return t("Tài khoản");
    case "shortcuts":
      return t("Phím tắt");
    case "storage":
      return t("Lưu trữ và sao lưu");
    case "about":
      return t("Giới thiệu");
    default: {
      const unknown: never = group;
      return unknown;
    }
  }
}

/** Search words of the groups without keys, besides their titles. */
export function extraKeywords(group: ExtraGroup): string {
  switch (group) {
    case "account":
      return t("Email, địa chỉ email, đăng xuất, thoát tài khoản");
    case "shortcuts":
      return t("Danh sách phím bấm nhanh trong app");
    case "storage":
      return t("Dung lượng lưu trên máy, giữ dữ liệu lâu dài, tự sao lưu ra thư mục");
    case "about":
      return t("Phiên bản của app");
    default: {
      const unknown: never = group;
      return unknown;
    }
  }
}

/** A group id or a slug, compared exactly; anything else is no group. */
export function groupFromParam(param: string | null | undefined): GroupId | null {
  if (!param) return null;
  if (Object.hasOwn(GROUP_SLUGS, param)) return GROUP_SLUGS[param]!;
  return (GROUP_ORDER as readonly string[]).includes(param) ? (param as GroupId) : null;
}

export interface SettingRowInfo {
  readonly def: SettingDef & { readonly key: SettingKey };
  readonly group: SettingGroup;
  readonly label: string;
  readonly description: string;
}

/** The rows that mean something on this platform, by group order then by order within the group. */
export function buildRows(isDesktop: boolean): SettingRowInfo[] {
  const shown = (def: SettingDef) => def.platform === "all" || def.platform === (isDesktop ? "desktop" : "web");
  return (SETTING_DEFS as readonly (SettingDef & { key: SettingKey })[])
    .filter(shown)
    .map((def) => ({
      def,
      group: def.group,
      label: SETTING_LABELS[def.key].label(),
      description: SETTING_LABELS[def.key].description(isDesktop),
    }))
    .sort((a, b) => GROUP_ORDER.indexOf(a.group) - GROUP_ORDER.indexOf(b.group) || a.def.order - b.def.order);
}
