import type { DepartureKind } from "@quilmora/application";
import { t } from "@quilmora/i18n";
import { useCallback, useState, useSyncExternalStore } from "react";
import { createPortal } from "react-dom";
import { useServices } from "../app-context";
import { AnimatedIcon } from "../kit/animated-icon";

/** What happens once the work is done, by how the page is being left. */
const THEN: Record<DepartureKind, string> = {
  close: "Quilmora sẽ đóng khi xong.",
  reload: "Trang sẽ tải lại khi xong.",
  restart: "Quilmora sẽ khởi động lại khi xong.",
};

/**
 * A close, a reload or a restart that waits for an import's running files says so until it goes: the window would
 * otherwise sit still for as long as the slowest photo takes. Once those photos are in, it says that it saves the
 * album, until the departure goes or is refused (which the close guard then asks about).
 */
export function DepartureNote() {
  const { pendingWork } = useServices();
  const departure = useSyncExternalStore(
    useCallback((changed) => pendingWork.subscribe(changed), [pendingWork]),
    () => pendingWork.departure(),
  );
  const [waited, setWaited] = useState(false);
  const finishing = departure?.finishing ?? 0;
  if (departure && finishing > 0 && !waited) setWaited(true);
  if (!departure && waited) setWaited(false);
  if (!departure || (finishing === 0 && !waited)) return null;
  return createPortal(
    <div className="overlay departure-overlay">
      <div className="dialog departure-note" role="status" aria-live="polite">
        <AnimatedIcon name="import" />
        <div>
          <strong>
            {finishing > 0 ? t("Đang nhập nốt {n} ảnh đang dở…", { n: finishing }) : t("Đang lưu album…")}
          </strong>
          <p className="muted">{t(THEN[departure.kind])}</p>
        </div>
      </div>
    </div>,
    document.body,
  );
}
