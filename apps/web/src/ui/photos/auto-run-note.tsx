import { t } from "@quilmora/i18n";
import { AnimatedIcon } from "../kit/animated-icon";
import { Note } from "../varsheen/connect";

/** The layout that a partner download asked for: none yet, under way, or left to the user. */
export type AutoRun = "idle" | "running" | "skipped";

/** What became of the layout a partner download asked for. */
export function AutoRunNote({ run }: { readonly run: AutoRun }) {
  switch (run) {
    case "idle":
      return null;
    case "running":
      return (
        <Note tone="info" role="status">
          <AnimatedIcon name="arrange" />
          {t("Đã lấy xong ảnh từ Varsheen. Máy đang xem kỹ ảnh và dàn trang, xong sẽ mở trình sửa…")}
        </Note>
      );
    case "skipped":
      return (
        <Note tone="warn" role="status">
          {t(
            'Chưa tự dàn trang vì còn ảnh chưa lấy được. Bấm "Lấy lại", hoặc bấm "Tự dàn trang" để dàn với ảnh đã có.',
          )}
        </Note>
      );
    default: {
      const unknown: never = run;
      return unknown;
    }
  }
}
