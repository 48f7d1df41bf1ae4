import type { Element } from "@quilmora/domain";
import { t } from "@quilmora/i18n";

/** Who lights up while something is dragged over the spread. */
export type DropHighlight = "multi" | "single" | "files";

/** What a drop on this frame will do, named on its tag while something is dragged over it. */
export function dropLabel(element: Element): string | null {
  if (element.type === "text") return t("Thêm vào chữ");
  if (element.type !== "photo") return null;
  return element.photoId !== null ? t("Thay ảnh") : t("Đặt ảnh vào ô");
}

/** The hint line under the trim while a drag lights the spread up. */
export function dropHint(highlight: DropHighlight): string {
  switch (highlight) {
    case "multi":
      return t("Thả để dàn các ảnh này vào mặt mở");
    case "files":
      return t("Thả ảnh từ máy vào ô để thay, thả chỗ trống để thêm vào mặt này");
    case "single":
      return t("Thả vào ô ảnh để thay, thả chỗ trống để thêm vào mặt này");
    default: {
      const unknown: never = highlight;
      return unknown;
    }
  }
}
