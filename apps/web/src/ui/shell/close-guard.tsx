import { toAppError, type AppError } from "@quilmora/application";
import { t } from "@quilmora/i18n";
import { useCallback, useEffect, useState } from "react";
import { useServices } from "../app-context";
import { ConfirmDialog } from "../kit/confirm-dialog";

/** What the guard asks: about an export the settings ask about, or whether to leave behind work it cannot save. */
type Question = { readonly kind: "export" } | { readonly kind: "unsaved"; readonly failure: AppError };

/**
 * The shell refuses to close the window while an export runs or album work is still being saved, and tells the
 * page instead. An export the settings ask about is a question; otherwise the page saves and quits at once. When
 * that save fails the user chooses between staying and closing without the unsaved work, so a save that keeps
 * failing never holds the window for ever. Cancel sends the real export state again, so a close tried after the
 * export ended goes through at once.
 */
export function CloseGuard() {
  const { appWindow } = useServices();
  const [question, setQuestion] = useState<Question | null>(null);

  const askAfter = useCallback(
    (failure: unknown) => setQuestion({ kind: "unsaved", failure: toAppError(failure, "QMR-902") }),
    [],
  );

  const quit = useCallback(() => {
    appWindow.quit().catch((failure: unknown) => {
      // The window stays open (edits that could not be saved refuse the quit), and this close has had its answer:
      // the shell hears the real state again, so the next close is held with a grace period of its own instead of
      // slipping through on this one's, mid-save. Only a page that never answers is closed after the grace period.
      appWindow.closeAnswered();
      askAfter(failure);
    });
  }, [appWindow, askAfter]);

  useEffect(
    () =>
      appWindow.onCloseRequested((request) => {
        // A choice already open stays while the close saves again: it goes with the program if the save succeeds.
        if (request === "confirm") setQuestion({ kind: "export" });
        else quit();
      }),
    [appWindow, quit],
  );

  if (question?.kind === "export") {
    return (
      <ConfirmDialog
        key="export"
        title={t("Đóng app bây giờ?")}
        body={t("Đang xuất file. Đóng app bây giờ thì file đang làm sẽ dở.")}
        confirm={t("Đóng app")}
        danger
        onCancel={() => {
          setQuestion(null);
          appWindow.closeAnswered();
        }}
        onConfirm={() => {
          setQuestion(null);
          quit();
        }}
      />
    );
  }
  if (question?.kind === "unsaved") {
    const { failure } = question;
    return (
      <ConfirmDialog
        key="unsaved"
        title={t("Đóng app mà không lưu?")}
        body={t("{failure} (mã lỗi {code}). Đóng app bây giờ thì những thay đổi chưa lưu sẽ mất.", {
          failure: t(failure.info.title),
          code: failure.code,
        })}
        cancel={t("Ở lại")}
        confirm={t("Đóng, bỏ thay đổi")}
        danger
        // The shell already heard this close's answer: staying needs nothing more, and the next close asks again.
        onCancel={() => setQuestion(null)}
        onConfirm={() => {
          setQuestion(null);
          appWindow.quitWithoutSaving().catch(askAfter);
        }}
      />
    );
  }
  return null;
}
