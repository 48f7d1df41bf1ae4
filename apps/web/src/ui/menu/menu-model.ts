import { t } from "@quilmora/i18n";
import type { Lang } from "@quilmora/i18n";
import type { Theme } from "../app-context";
import type { IconType } from "../kit/icons";

export interface MenuItem {
  readonly label: string;
  readonly icon?: IconType;
  /** A hint shown on the right; it does not bind the key. */
  readonly shortcut?: string;
  readonly onSelect?: () => void;
  readonly disabled?: boolean;
  readonly danger?: boolean;
  /** Present only on on/off and one-of-many entries. */
  readonly checked?: boolean;
  /** One of a group, such as the theme. */
  readonly radio?: boolean;
}

export const SEPARATOR = "sep" as const;
/** Empty values are dropped, so screens can write conditional entries inline. */
export type MenuEntry = MenuItem | typeof SEPARATOR | false | null | undefined;
export type ShownEntry = MenuItem | typeof SEPARATOR;

export type MenuId = "file" | "edit" | "view" | "account" | "help";

export interface MenuDef {
  readonly id: MenuId;
  readonly label: string;
  readonly items: readonly ShownEntry[];
}

export interface MenuExtra {
  readonly file?: readonly MenuEntry[];
  readonly edit?: readonly MenuEntry[];
  readonly view?: readonly MenuEntry[];
  readonly help?: readonly MenuEntry[];
}

export interface AppMenuInput {
  readonly user: { readonly email: string } | null;
  readonly theme: Theme;
  readonly largeText: boolean;
  readonly lang: Lang;
  /** Shortcut hints say ⌘. */
  readonly mac: boolean;
  readonly metricsOn: boolean;
  readonly path: string;
  go(path: string): void;
  openSettings(): void;
  open(address: string): void;
  logout(): void;
  /** The bug-report dialog; its entry is left out where the dialog is not part of the build. */
  report?(): void;
  /** The notices dialog; likewise. */
  notices?(): void;
  setTheme(theme: Theme): void;
  setLargeText(on: boolean): void;
  setLang(lang: Lang): void;
  setMetrics(on: boolean): void;
  readonly extra?: MenuExtra;
}

export interface PublicLink {
  readonly href: string;
  readonly label: () => string;
}

/** Pages of the public web site, for the Help menu and page footers. */
export const PUBLIC_LINKS: readonly PublicLink[] = [
  { href: "/huong-dan/", label: () => t("Hướng dẫn") },
  { href: "/blog/", label: () => t("Blog") },
  { href: "/phien-ban/", label: () => t("Nhật ký phiên bản") },
  { href: "/chinh-sach/dieu-khoan-su-dung/", label: () => t("Điều khoản sử dụng") },
  { href: "/chinh-sach/quyen-rieng-tu/", label: () => t("Quyền riêng tư") },
  { href: "/chinh-sach/", label: () => t("Chính sách") },
];

/** Without empty values, and never beginning or ending with a separator or showing two in a row. */
export function cleanEntries(entries: readonly MenuEntry[]): ShownEntry[] {
  const shown: ShownEntry[] = [];
  for (const entry of entries) {
    if (!entry) continue;
    if (entry === SEPARATOR && (shown.length === 0 || shown.at(-1) === SEPARATOR)) continue;
    shown.push(entry);
  }
  while (shown.at(-1) === SEPARATOR) shown.pop();
  return shown;
}

export function itemRole(item: MenuItem): "menuitem" | "menuitemradio" | "menuitemcheckbox" {
  if (item.checked === undefined) return "menuitem";
  return item.radio ? "menuitemradio" : "menuitemcheckbox";
}

/** A screen's list counts only when something is left to show once empty values and separators are dropped. */
function counts(list: readonly MenuEntry[] | undefined): list is readonly MenuEntry[] {
  return list !== undefined && cleanEntries(list).length > 0;
}

/** The menus of the bar, in display order: File, Edit (when the screen has one), View, Account, Help. */
export function buildMenus(input: AppMenuInput): MenuDef[] {
  const extra = input.extra ?? {};
  const menu = (id: MenuId, label: string, entries: readonly MenuEntry[]): MenuDef => ({
    id,
    label,
    items: cleanEntries(entries),
  });
  const themes: readonly [Theme, string][] = [
    ["light", t("Giao diện sáng")],
    ["dark", t("Giao diện tối")],
    ["system", t("Giao diện theo máy")],
  ];
  const langs: readonly [Lang, string][] = [
    ["vi", "Tiếng Việt"],
    ["en", "English"],
  ];

  const menus: MenuDef[] = [
    menu("file", t("Tệp"), [
      { label: t("Tạo album mới"), onSelect: () => input.go("/album/moi") },
      ...(extra.file ?? []),
      SEPARATOR,
      { label: t("Danh sách album"), onSelect: () => input.go("/album"), disabled: input.path === "/album" },
      SEPARATOR,
      { label: t("Cài đặt"), shortcut: `${input.mac ? "⌘" : "Ctrl"} + ,`, onSelect: () => input.openSettings() },
    ]),
  ];
  if (counts(extra.edit)) menus.push(menu("edit", t("Sửa"), extra.edit));
  menus.push(
    menu("view", t("Hiển thị"), [
      ...(counts(extra.view) ? [...extra.view, SEPARATOR as MenuEntry] : []),
      ...themes.map(([theme, label]): MenuItem => ({
        label,
        radio: true,
        checked: input.theme === theme,
        onSelect: () => input.setTheme(theme),
      })),
      SEPARATOR,
      {
        label: t("Chữ lớn, hiện tên các nút"),
        checked: input.largeText,
        onSelect: () => input.setLargeText(!input.largeText),
      },
      SEPARATOR,
      ...langs.map(([lang, label]): MenuItem => ({
        label,
        radio: true,
        checked: input.lang === lang,
        onSelect: () => input.setLang(lang),
      })),
    ]),
    menu("account", t("Tài khoản"), [
      input.notices && { label: t("Thông báo"), onSelect: input.notices },
      SEPARATOR,
      input.user && {
        label: t("Đăng xuất ({email})", { email: input.user.email }),
        onSelect: () => input.logout(),
      },
    ]),
    menu("help", t("Trợ giúp"), [
      ...(counts(extra.help) ? [...extra.help, SEPARATOR as MenuEntry] : []),
      ...PUBLIC_LINKS.map((link): MenuItem => ({ label: link.label(), onSelect: () => input.open(link.href) })),
      input.report && { label: t("Báo lỗi…"), onSelect: input.report },
      SEPARATOR,
      {
        label: t("Gửi số liệu dùng app ẩn danh"),
        checked: input.metricsOn,
        onSelect: () => input.setMetrics(!input.metricsOn),
      },
    ]),
  );
  return menus;
}
