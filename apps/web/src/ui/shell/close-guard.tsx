import { toAppError, type AppError } from "@quilmora/application";
import { t } from "@quilmora/i18n";
import { useCallback, useEffect, useState } from "react";
import { useServices } from "../app-context";
import { ConfirmDialog } from "../kit/confirm-dialog";
import { ErrorNote } from "../error-note";

/**
 * The shell refuses to close the window while an export runs or album work is still being saved, and tells the
 * page instead. An export the settings ask about is a question; otherwise the page saves and quits at once. Cancel
 * sends the real export state again, so a close tried after the export ended goes through at once.
 */
export function CloseGuard() {
  const { appWindow } = useServices();
  const [asking, setAsking] = useState(false);
  const [refused, setRefused] = useState<AppError | null>(null);

  const quit = useCallback(() => {
    setAsking(false);
    setRefused(null);
    appWindow.quit().catch((failure: unknown) => {
      // The window stays open (edits that could not be saved refuse the quit), and this close has had its answer:
      // the shell hears the real state again, so the next close is held or asked about with a grace period of its
      // own instead of slipping through on this one's, mid-save. Only a page that never answers is closed after
      // the grace period.
      appWindow.closeAnswered();
      setRefused(toAppError(failure, "QMR-902"));
    });
  }, [appWindow]);

  useEffect(
    () =>
      appWindow.onCloseRequested((request) => {
        if (request === "confirm") setAsking(true);
        else quit();
      }),
    [appWindow, quit],
  );

  return (
    <>
      {asking ? (
        <ConfirmDialog
          title={t("Đóng app bây giờ?")}
          body={t("Đang xuất file. Đóng app bây giờ thì file đang làm sẽ dở.")}
          confirm={t("Đóng app")}
          danger
          onCancel={() => {
            setAsking(false);
            appWindow.closeAnswered();
          }}
          onConfirm={quit}
        />
      ) : null}
      {refused ? (
        <div className="global-errors" aria-live="assertive">
          <ErrorNote error={refused} onClose={() => setRefused(null)} />
        </div>
      ) : null}
    </>
  );
}
