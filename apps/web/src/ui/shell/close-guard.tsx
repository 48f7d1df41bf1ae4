import { toAppError, type AppError } from "@quilmora/application";
import { t } from "@quilmora/i18n";
import { useCallback, useEffect, useRef, useState } from "react";
import { useServices } from "../app-context";
import { ConfirmDialog } from "../kit/confirm-dialog";

/**
 * What the guard asks: about an export the settings ask about, or whether to leave behind work it cannot save by a
 * close or by a reload.
 */
type Question = { readonly kind: "export" } | { readonly kind: "close" | "reload"; readonly failure: AppError };

/**
 * The shell refuses to close the window while an export runs or album work is still being saved, and holds a
 * reload the user starts while work is unsaved, and tells the page instead. An export the settings ask about is a
 * question; otherwise the page saves and quits or reloads at once. When that save fails the user chooses between
 * staying and going without the unsaved work, so a save that keeps failing never holds the window for ever and a
 * reload never drops an edit unasked. Cancel sends the real export state again, so a close tried after the export
 * ended goes through at once.
 */
/** The question's texts for leaving unsaved work behind, by how the user leaves. */
const UNSAVED_DEPARTURE = {
  close: {
    title: "Đóng app mà không lưu?",
    body: "{failure} (mã lỗi {code}). Đóng app bây giờ thì những thay đổi chưa lưu sẽ mất.",
    confirm: "Đóng, bỏ thay đổi",
  },
  reload: {
    title: "Tải lại mà không lưu?",
    body: "{failure} (mã lỗi {code}). Tải lại bây giờ thì những thay đổi chưa lưu sẽ mất.",
    confirm: "Tải lại, bỏ thay đổi",
  },
} as const;

export function CloseGuard() {
  const { appWindow } = useServices();
  const [question, setQuestion] = useState<Question | null>(null);
  // The reload question still open, read by the shell's next request.
  const askingReload = useRef(false);
  // A close is in hand: its save runs or its question is open. It ends the page, so a reload waits no longer.
  const closing = useRef(false);
  // The reload the shell holds for the page's answer, from its request until it is answered: a save that ends
  // after its reload was answered otherwise has nothing to ask.
  const heldReload = useRef<object | null>(null);
  const answerReload = useCallback(() => {
    heldReload.current = null;
    appWindow.reloadAnswered();
  }, [appWindow]);

  const ask = useCallback((next: Question | null) => {
    askingReload.current = next?.kind === "reload";
    setQuestion(next);
  }, []);
  const failed = useCallback(
    (kind: "close" | "reload") => (failure: unknown) => ask({ kind, failure: toAppError(failure, "QMR-902") }),
    [ask],
  );

  const quit = useCallback(() => {
    appWindow.quit().catch((failure: unknown) => {
      // The window stays open (edits that could not be saved refuse the quit), and this close has had its answer:
      // the shell hears the real state again, so the next close is held with a grace period of its own instead of
      // slipping through on this one's, mid-save. Only a page that never answers is closed after the grace period.
      appWindow.closeAnswered();
      failed("close")(failure);
    });
  }, [appWindow, failed]);

  useEffect(
    () =>
      appWindow.onCloseRequested((request) => {
        if (request === "reload") {
          // The close in hand ends the page: the reload is answered at once, and the shell holds the next one
          // afresh.
          if (closing.current) {
            appWindow.reloadAnswered();
            return;
          }
          const reload = {};
          heldReload.current = reload;
          appWindow.reload().then(
            () => {
              if (heldReload.current === reload) heldReload.current = null;
            },
            (failure: unknown) => {
              if (heldReload.current !== reload) return;
              // The shell holds the reload for as long as the question is open: a further reload key brings the
              // question forward instead of going ahead without it.
              appWindow.reloadAsked();
              failed("reload")(failure);
            },
          );
          return;
        }
        // A close takes over a held reload, whether its save still runs or its question is open: the reload is
        // answered, or the shell would hold every later reload for it, and its question gives way to the close's.
        if (heldReload.current) answerReload();
        if (askingReload.current) ask(null);
        closing.current = true;
        // A choice already open stays while the close saves again: it goes with the program if the save succeeds.
        if (request === "confirm") ask({ kind: "export" });
        else quit();
      }),
    [appWindow, answerReload, ask, failed, quit],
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
          ask(null);
          closing.current = false;
          appWindow.closeAnswered();
        }}
        onConfirm={() => {
          ask(null);
          quit();
        }}
      />
    );
  }
  if (question) {
    const { failure } = question;
    const texts = UNSAVED_DEPARTURE[question.kind];
    return (
      <ConfirmDialog
        key={question.kind}
        title={t(texts.title)}
        body={t(texts.body, { failure: t(failure.info.title), code: failure.code })}
        cancel={t("Ở lại")}
        confirm={t(texts.confirm)}
        danger
        onCancel={() => {
          ask(null);
          // The shell already heard a close's answer, and the next close asks again; a held reload waits for its
          // answer. Either way the edit stays in the page with its failure shown.
          if (question.kind === "reload") answerReload();
          else closing.current = false;
        }}
        onConfirm={() => {
          ask(null);
          if (question.kind === "close") {
            appWindow.quitWithoutSaving().catch(failed("close"));
          } else {
            heldReload.current = null;
            void appWindow.reloadWithoutSaving();
          }
        }}
      />
    );
  }
  return null;
}
