import { t } from "@quilmora/i18n";
import { useEffect, useState } from "react";
import { useServices } from "./app-context";
import { ConfirmDialog } from "./confirm-dialog";

/**
 * The shell refuses to close the window while an export runs and asks the page instead. Cancel sends the real
 * export state again, so a close tried after the export ended goes through at once.
 */
export function CloseGuard() {
  const { appWindow } = useServices();
  const [asking, setAsking] = useState(false);
  useEffect(() => appWindow.onCloseRequested(() => setAsking(true)), [appWindow]);
  if (!asking) return null;
  return (
    <ConfirmDialog
      title={t("Đóng app bây giờ?")}
      body={t("Đang xuất file. Đóng app bây giờ thì file đang làm sẽ dở.")}
      confirm={t("Đóng app")}
      danger
      onCancel={() => {
        setAsking(false);
        appWindow.closeAnswered();
      }}
      onConfirm={() => {
        setAsking(false);
        // A quit refused because edits could not be saved reaches the page-wide error notes; the window stays.
        void appWindow.quit();
      }}
    />
  );
}
