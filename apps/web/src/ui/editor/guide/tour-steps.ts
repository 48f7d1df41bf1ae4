import { t } from "@quilmora/i18n";
import * as Icons from "../../kit/icons";

/** The guide marks (`data-tour`) that the editor's regions carry. */
export type TourMark = "photos" | "switch-layout" | "properties" | "export";

export interface TourStep {
  readonly mark: TourMark;
  readonly icon: Icons.IconType;
  readonly title: () => string;
  readonly body: () => string;
  /** Written with Ctrl and Alt; shown with ⌘ and ⌥ on a Mac. */
  readonly keys?: () => string;
}

export const TOUR_STEPS: readonly TourStep[] = [
  {
    mark: "photos",
    icon: Icons.Photos,
    title: () => t("Đưa ảnh vào trang"),
    body: () =>
      t(
        "Bấm hoặc kéo một ảnh ở cột ảnh bên trái thả vào ô trên trang. Kéo nhiều ảnh cùng lúc vào mặt mở thì máy tự dàn bố cục hợp số ảnh.",
      ),
    keys: () => t("Ctrl + bấm: chọn nhiều ảnh"),
  },
  {
    mark: "switch-layout",
    icon: Icons.SwitchLayout,
    title: () => t("Đổi bố cục"),
    body: () =>
      t(
        'Bấm "Chuyển bố cục" để xem kiểu dàn khác mà vẫn giữ nguyên ảnh. Muốn chọn mẫu khác, mở nhóm "Mẫu" ở cột trái.',
      ),
    keys: () => t("Phím L, Shift + L để lùi lại"),
  },
  {
    mark: "properties",
    icon: Icons.Properties,
    title: () => t("Chỉnh ảnh và chữ"),
    body: () =>
      t(
        "Bấm một ảnh hoặc chữ trên trang, bảng này hiện các tuỳ chỉnh: viền, bóng, cỡ chữ, màu. Nhấp đúp vào ảnh để căn ảnh trong khung.",
      ),
    keys: () => t("Mũi tên: dời ảnh trong khung · + / −: phóng · Ctrl + Alt + C / V: sao chép, dán kiểu"),
  },
  {
    mark: "export",
    icon: Icons.ExportIcon,
    title: () => t("Xuất file in"),
    body: () =>
      t(
        'Làm xong thì bấm "Xuất file" để kiểm tra và lưu file gửi nhà in. Muốn xem lại hướng dẫn này, mở menu "Trợ giúp" rồi chọn "Xem lại hướng dẫn".',
      ),
  },
];

/** The first element carrying the mark, while it is shown (it has a size); null otherwise. */
export function tourTarget(mark: TourMark, root: ParentNode = document): HTMLElement | null {
  const element = root.querySelector<HTMLElement>(`[data-tour="${mark}"]`);
  if (!element) return null;
  const box = element.getBoundingClientRect();
  return box.width > 0 && box.height > 0 ? element : null;
}
