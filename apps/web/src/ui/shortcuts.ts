import { t } from "@quilmora/i18n";

/**
 * The application's keyboard shortcuts, for display only: the keys are handled where they act, and this list is
 * written from those handlers, so the two change together. Keys cannot be reassigned.
 */

export type ShortcutArea = "general" | "editor" | "photo" | "overview" | "flip" | "viewer";
/** Keys pressed together; "Mod" is Ctrl, or ⌘ on a Mac. The four arrows together mean any one of them. */
export type KeyCombo = readonly string[];

export interface Shortcut {
  readonly id: string;
  readonly area: ShortcutArea;
  /** Alternatives, shown separated by "or". */
  readonly keys: readonly KeyCombo[];
  /** Shown on a Mac instead of `keys`; the other keys still work there. */
  readonly macKeys?: readonly KeyCombo[];
  readonly label: () => string;
}

export const SHORTCUT_AREAS: readonly { readonly area: ShortcutArea; readonly title: () => string }[] = [
  { area: "general", title: () => t("Toàn app") },
  { area: "editor", title: () => t("Trình sửa trang") },
  { area: "photo", title: () => t("Chỉnh ảnh trong khung") },
  { area: "overview", title: () => t("Xem cả cuốn") },
  { area: "flip", title: () => t("Xem như sách") },
  { area: "viewer", title: () => t("Xem ảnh lớn") },
];

const ARROWS: KeyCombo = ["←", "↑", "→", "↓"];

export const SHORTCUTS: readonly Shortcut[] = [
  { id: "open-settings", area: "general", keys: [["Mod", ","]], label: () => t("Mở Cài đặt") },
  {
    id: "settings-undo",
    area: "general",
    keys: [["Mod", "Z"]],
    label: () => t("Hoàn tác lần đổi cài đặt (khi đang mở hộp Cài đặt)"),
  },
  { id: "command-search", area: "editor", keys: [["Mod", "K"]], label: () => t("Tìm lệnh theo tên") },
  { id: "undo", area: "editor", keys: [["Mod", "Z"]], label: () => t("Hoàn tác") },
  {
    id: "redo",
    area: "editor",
    keys: [
      ["Mod", "Shift", "Z"],
      ["Mod", "Y"],
    ],
    macKeys: [["Mod", "Shift", "Z"]],
    label: () => t("Làm lại"),
  },
  { id: "layout-next", area: "editor", keys: [["L"]], label: () => t("Chuyển bố cục kế tiếp") },
  { id: "layout-prev", area: "editor", keys: [["Shift", "L"]], label: () => t("Chuyển bố cục trước đó") },
  { id: "tool-text", area: "editor", keys: [["T"]], label: () => t("Công cụ chữ (bấm lại để tắt)") },
  { id: "tool-select", area: "editor", keys: [["V"]], label: () => t("Công cụ chọn") },
  { id: "deselect", area: "editor", keys: [["Esc"]], label: () => t("Bỏ chọn, thôi công cụ chữ") },
  { id: "delete", area: "editor", keys: [["Delete"], ["Backspace"]], label: () => t("Xoá vật đang chọn") },
  {
    id: "nudge",
    area: "editor",
    keys: [ARROWS],
    label: () => t("Dời vật đang chọn từng chút (chữ, hình, trang trí)"),
  },
  { id: "nudge-fast", area: "editor", keys: [["Shift", ...ARROWS]], label: () => t("Dời nhanh hơn") },
  { id: "layer-up", area: "editor", keys: [["]"]], label: () => t("Đưa lên lớp trên") },
  { id: "layer-down", area: "editor", keys: [["["]], label: () => t("Đưa xuống lớp dưới") },
  {
    id: "copy-style",
    area: "editor",
    keys: [["Mod", "Alt", "C"]],
    label: () => t("Sao chép kiểu của vật đang chọn"),
  },
  { id: "paste-style", area: "editor", keys: [["Mod", "Alt", "V"]], label: () => t("Dán kiểu vào vật đang chọn") },
  { id: "multi-select", area: "editor", keys: [["Mod"]], label: () => t("Chọn nhiều ảnh (giữ phím rồi bấm)") },
  {
    id: "swap-photos",
    area: "editor",
    keys: [["Shift"]],
    label: () => t("Đổi chỗ hai ảnh (giữ phím rồi kéo sang ô khác)"),
  },
  { id: "snap-off", area: "editor", keys: [["Mod"]], label: () => t("Tạm tắt bắt dính (giữ phím khi kéo)") },
  { id: "crop-pan", area: "photo", keys: [ARROWS], label: () => t("Dời ảnh trong khung") },
  { id: "crop-pan-fast", area: "photo", keys: [["Shift", ...ARROWS]], label: () => t("Dời ảnh nhanh hơn") },
  { id: "crop-zoom-in", area: "photo", keys: [["+"]], label: () => t("Phóng ảnh to hơn") },
  // The key's name is the minus sign U+2212, as printed, not the hyphen.
  { id: "crop-zoom-out", area: "photo", keys: [["\u2212"]], label: () => t("Thu ảnh nhỏ lại") },
  { id: "crop-reset", area: "photo", keys: [["0"]], label: () => t("Đặt lại khung ảnh") },
  { id: "frame-move", area: "photo", keys: [["Alt", ...ARROWS]], label: () => t("Dời cả khung ảnh") },
  {
    id: "overview-move",
    area: "overview",
    keys: [["Alt", ...ARROWS]],
    label: () => t("Dời mặt đang chọn sang chỗ khác"),
  },
  { id: "overview-delete", area: "overview", keys: [["Delete"]], label: () => t("Xoá mặt đang chọn") },
  { id: "overview-close", area: "overview", keys: [["Esc"]], label: () => t("Đóng") },
  { id: "flip-next", area: "flip", keys: [["→"], ["Page Down"], ["Space"]], label: () => t("Lật tới") },
  { id: "flip-prev", area: "flip", keys: [["←"], ["Page Up"]], label: () => t("Lật lui") },
  { id: "flip-first", area: "flip", keys: [["Home"]], label: () => t("Về trang đầu") },
  { id: "flip-last", area: "flip", keys: [["End"]], label: () => t("Tới trang cuối") },
  { id: "flip-close", area: "flip", keys: [["Esc"]], label: () => t("Đóng") },
  { id: "viewer-next", area: "viewer", keys: [["→"], ["Page Down"]], label: () => t("Ảnh kế tiếp") },
  { id: "viewer-prev", area: "viewer", keys: [["←"], ["Page Up"]], label: () => t("Ảnh trước đó") },
  { id: "viewer-first", area: "viewer", keys: [["Home"]], label: () => t("Về ảnh đầu") },
  { id: "viewer-last", area: "viewer", keys: [["End"]], label: () => t("Tới ảnh cuối") },
  { id: "viewer-favorite", area: "viewer", keys: [["F"], ["S"]], label: () => t("Đánh dấu yêu thích") },
  { id: "viewer-close", area: "viewer", keys: [["Esc"]], label: () => t("Đóng") },
];

export function combosFor(shortcut: Shortcut, mac: boolean): readonly KeyCombo[] {
  return mac && shortcut.macKeys ? shortcut.macKeys : shortcut.keys;
}

export function keyLabel(key: string, mac: boolean): string {
  if (key === "Mod") return mac ? "⌘" : "Ctrl";
  if (mac && key === "Alt") return "⌥";
  if (mac && key === "Shift") return "⇧";
  return key;
}

export interface ShortcutGroup {
  readonly area: ShortcutArea;
  readonly title: string;
  readonly shortcuts: readonly Shortcut[];
}

export function shortcutsByArea(list: readonly Shortcut[] = SHORTCUTS): ShortcutGroup[] {
  return SHORTCUT_AREAS.map(({ area, title }) => ({
    area,
    title: title(),
    shortcuts: list.filter((shortcut) => shortcut.area === area),
  })).filter((group) => group.shortcuts.length > 0);
}

interface NavigatorLike {
  readonly platform?: string;
  readonly userAgent?: string;
}

/** The shell's platform decides inside the desktop; a browser is asked only on the web. */
export function isMacPlatform(
  shellPlatform: string | null | undefined,
  nav: NavigatorLike | undefined = globalThis.navigator,
): boolean {
  if (shellPlatform) return shellPlatform === "macos";
  const text = `${nav?.platform ?? ""} ${nav?.userAgent ?? ""}`;
  return /mac|iphone|ipad/i.test(text);
}

export function isSettingsHotkey(event: Pick<KeyboardEvent, "ctrlKey" | "metaKey" | "shiftKey" | "altKey" | "key">) {
  return (event.ctrlKey || event.metaKey) && !event.shiftKey && !event.altKey && event.key === ",";
}

const NOT_TYPING_INPUTS = new Set(["checkbox", "range", "radio", "color"]);

export function isTypingTarget(target: EventTarget | null): boolean {
  if (!(target instanceof Element)) return false;
  const field = target.closest("input, textarea, select, [contenteditable]");
  if (!field) return false;
  if (field instanceof HTMLInputElement) return !NOT_TYPING_INPUTS.has(field.type);
  if (field.hasAttribute("contenteditable")) return field.getAttribute("contenteditable") !== "false";
  return true;
}

let macKeys = false;

/** Set by the application root on every drawing. */
export function setMacKeys(mac: boolean): void {
  macKeys = mac;
}

/** A prepared hint written with "Ctrl" and "Alt", rewritten for the Mac. */
export function kbd(text: string, mac: boolean = macKeys): string {
  if (!mac) return text;
  return text
    .replace(/\bCtrl \+ Z \/ Y\b/g, "⌘ + Z / ⌘ + ⇧ + Z")
    .replace(/\bCtrl \+ Y\b/g, "⌘ + ⇧ + Z")
    .replace(/\bCtrl\b/g, "⌘")
    .replace(/\bAlt\b/g, "⌥");
}
