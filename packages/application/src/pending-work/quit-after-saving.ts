import { t } from "@quilmora/i18n";
import { AppError } from "../errors/app-error";
import type { AppWindow } from "../ports/app-window";
import type { PendingWork } from "./pending-work";

/**
 * The window whose `quit` first saves every piece of pending work. When something stays unsaved the quit is
 * refused with QMR-302 (changes not saved) and the window stays open, so closing never loses the last edits.
 */
export function quitAfterSaving(window: AppWindow, pendingWork: PendingWork): AppWindow {
  return {
    setExporting: (on) => window.setExporting(on),
    closeAnswered: () => window.closeAnswered(),
    onCloseRequested: (listener) => window.onCloseRequested(listener),
    quit: async () => {
      try {
        await pendingWork.flushAll();
      } catch (failure) {
        throw new AppError("QMR-302", t("trước khi đóng app"), { cause: failure });
      }
      await window.quit();
    },
    quitWithoutSaving: () => window.quitWithoutSaving(),
  };
}
