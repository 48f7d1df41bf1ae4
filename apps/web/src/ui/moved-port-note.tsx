import { t } from "@quilmora/i18n";
import { useEffect, useState } from "react";
import { useServices } from "./app-context";
import { IconButton } from "./icon-button";
import { Close, WarnIcon } from "./icons";

/**
 * Inside the shell on another port than its usual one, the albums stored under the usual port are out of sight
 * for this run. Said once per run, so the user does not take them for lost.
 */
export function MovedPortNote() {
  const { movedPort } = useServices();
  const [open, setOpen] = useState(() => movedPort?.pending() ?? false);
  useEffect(() => {
    if (open) movedPort?.markShown();
  }, [open, movedPort]);
  if (!open || !movedPort) return null;

  const ports = { port: String(movedPort.port), usual: String(movedPort.usualPort) };
  return (
    <section className="moved-port-note" role="status" aria-labelledby="moved-port-title">
      <header className="moved-port-note-head">
        <WarnIcon aria-hidden="true" size={20} className="ic ic-filled" />
        <strong id="moved-port-title">{t("Quilmora đang chạy ở cổng {port}", ports)}</strong>
        <IconButton
          icon={Close}
          label={t("Đóng")}
          size="sm"
          onClick={() => {
            movedPort.close();
            setOpen(false);
          }}
        />
      </header>
      <p>
        {t(
          "Một chương trình khác đang giữ cổng quen thuộc {usual}, nên album đã lưu khi app chạy ở cổng {usual} không hiện trong lần chạy này. Album đó không mất: đóng chương trình kia rồi mở lại Quilmora là thấy lại.",
          ports,
        )}
      </p>
    </section>
  );
}
