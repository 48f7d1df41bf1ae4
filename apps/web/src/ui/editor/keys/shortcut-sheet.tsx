import { t } from "@quilmora/i18n";
import { useId } from "react";
import { Modal } from "../../kit/modal";
import { keyLabel, type KeyCombo } from "../../shortcuts";
import { useDialogFocus } from "./use-dialog-focus";

export type SheetGroup = "select" | "photo" | "pages" | "undo" | "view";

export const SHEET_GROUPS: readonly { readonly id: SheetGroup; readonly title: () => string }[] = [
  { id: "select", title: () => t("Chọn và dời") },
  { id: "photo", title: () => t("Ảnh trong ô") },
  { id: "pages", title: () => t("Trang") },
  { id: "undo", title: () => t("Hoàn tác") },
  { id: "view", title: () => t("Xem") },
];

export interface SheetEntry {
  readonly group: SheetGroup;
  readonly id: string;
  /** Alternatives; "Mod" is Ctrl, or ⌘ on a Mac. */
  readonly keys: readonly KeyCombo[];
  /** Shown on a Mac instead of `keys`. */
  readonly macKeys?: readonly KeyCombo[];
  readonly label: () => string;
}

/** The four arrows as one cap: any one of them. */
const ARROWS = "← ↑ → ↓";

export const SHEET_ENTRIES: readonly SheetEntry[] = [
  { group: "select", id: "tool-select", keys: [["V"]], label: () => t("Công cụ chọn") },
  { group: "select", id: "tool-text", keys: [["T"]], label: () => t("Công cụ chữ (bấm lại để tắt)") },
  { group: "select", id: "deselect", keys: [["Esc"]], label: () => t("Bỏ chọn, thôi công cụ chữ") },
  { group: "select", id: "delete", keys: [["Delete"], ["Backspace"]], label: () => t("Xoá vật đang chọn") },
  { group: "select", id: "nudge", keys: [[ARROWS]], label: () => t("Dời vật đang chọn từng chút") },
  { group: "select", id: "nudge-fast", keys: [["Shift", ARROWS]], label: () => t("Dời nhanh hơn") },
  { group: "select", id: "layer-up", keys: [["]"]], label: () => t("Đưa lên lớp trên") },
  { group: "select", id: "layer-down", keys: [["["]], label: () => t("Đưa xuống lớp dưới") },
  {
    group: "select",
    id: "copy-style",
    keys: [["Mod", "Alt", "C"]],
    label: () => t("Sao chép kiểu của vật đang chọn"),
  },
  { group: "select", id: "paste-style", keys: [["Mod", "Alt", "V"]], label: () => t("Dán kiểu vào vật đang chọn") },
  { group: "select", id: "multi-select", keys: [["Mod"]], label: () => t("Giữ phím rồi bấm để chọn nhiều ảnh") },
  {
    group: "select",
    id: "swap-photos",
    keys: [["Shift"]],
    label: () => t("Giữ phím rồi kéo ảnh sang ô khác để đổi chỗ"),
  },
  { group: "select", id: "snap-off", keys: [["Mod"]], label: () => t("Giữ phím khi kéo để tạm tắt bắt dính") },
  { group: "photo", id: "crop-pan", keys: [[ARROWS]], label: () => t("Dời ảnh trong khung") },
  { group: "photo", id: "crop-pan-fast", keys: [["Shift", ARROWS]], label: () => t("Dời ảnh nhanh hơn") },
  { group: "photo", id: "crop-zoom-in", keys: [["+"]], label: () => t("Phóng ảnh to hơn") },
  { group: "photo", id: "crop-zoom-out", keys: [["\u2212"]], label: () => t("Thu ảnh nhỏ lại") },
  { group: "photo", id: "crop-reset", keys: [["0"]], label: () => t("Đặt lại khung ảnh") },
  { group: "photo", id: "frame-move", keys: [["Alt", ARROWS]], label: () => t("Dời cả khung ảnh") },
  { group: "pages", id: "layout-next", keys: [["L"]], label: () => t("Chuyển bố cục kế tiếp") },
  { group: "pages", id: "layout-prev", keys: [["Shift", "L"]], label: () => t("Chuyển bố cục trước đó") },
  {
    group: "pages",
    id: "overview-move",
    keys: [["Alt", ARROWS]],
    label: () => t('Trong "Cả cuốn": dời mặt đang chọn sang chỗ khác'),
  },
  { group: "pages", id: "overview-delete", keys: [["Delete"]], label: () => t('Trong "Cả cuốn": xoá mặt đang chọn') },
  { group: "undo", id: "undo", keys: [["Mod", "Z"]], label: () => t("Hoàn tác") },
  {
    group: "undo",
    id: "redo",
    keys: [
      ["Mod", "Shift", "Z"],
      ["Mod", "Y"],
    ],
    macKeys: [["Mod", "Shift", "Z"]],
    label: () => t("Làm lại"),
  },
  { group: "view", id: "command-search", keys: [["Mod", "K"]], label: () => t("Tìm lệnh theo tên") },
  { group: "view", id: "open-sheet", keys: [["?"]], label: () => t("Mở bảng phím tắt này") },
  { group: "view", id: "menu-focus", keys: [["Alt"]], label: () => t("Mở thanh menu bằng bàn phím") },
  { group: "view", id: "open-settings", keys: [["Mod", ","]], label: () => t("Mở Cài đặt") },
  { group: "view", id: "close", keys: [["Esc"]], label: () => t('Đóng hộp thoại, đóng "Cả cuốn"') },
  { group: "view", id: "flip", keys: [["←"], ["→"]], label: () => t("Khi xem như sách: lật trang") },
];

function Combo({ combo, mac }: { combo: KeyCombo; mac: boolean }) {
  return (
    <span className="sheet-combo">
      {combo.map((key, index) => (
        <span key={index}>
          {index > 0 && <span className="sheet-plus">+</span>}
          <kbd>{keyLabel(key, mac)}</kbd>
        </span>
      ))}
    </span>
  );
}

export interface ShortcutSheetProps {
  readonly mac: boolean;
  readonly onClose: () => void;
}

/** Every key of the editor, by group. */
export function ShortcutSheet({ mac, onClose }: ShortcutSheetProps) {
  const titleId = useId();
  const region = useDialogFocus<HTMLDivElement>();
  return (
    <Modal onClose={onClose} labelledBy={titleId} className="shortcut-sheet">
      <div className="sheet-head">
        <h2 id={titleId} className="dialog-title">
          {t("Phím tắt")}
        </h2>
        <button type="button" onClick={onClose}>
          {t("Đóng (Esc)")}
        </button>
      </div>
      <div ref={region} className="sheet-list" role="region" tabIndex={0} aria-label={t("Danh sách phím tắt")}>
        {SHEET_GROUPS.map((group) => (
          <section key={group.id}>
            <h3>{group.title()}</h3>
            <dl>
              {SHEET_ENTRIES.filter((entry) => entry.group === group.id).map((entry) => {
                const combos = mac && entry.macKeys ? entry.macKeys : entry.keys;
                return (
                  <div key={entry.id} className="sheet-entry">
                    <dt>
                      {combos.map((combo, index) => (
                        <span key={index}>
                          {index > 0 && <span className="sheet-or"> {t("hoặc")} </span>}
                          <Combo combo={combo} mac={mac} />
                        </span>
                      ))}
                    </dt>
                    <dd>{entry.label()}</dd>
                  </div>
                );
              })}
            </dl>
          </section>
        ))}
      </div>
    </Modal>
  );
}
