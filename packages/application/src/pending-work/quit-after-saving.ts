import { t } from "@quilmora/i18n";
import { AppError } from "../errors/app-error";
import type { AppWindow } from "../ports/app-window";
import type { PendingWork } from "./pending-work";

/**
 * The window whose `quit` and `reload` first save every piece of pending work. When something stays unsaved they
 * are refused with QMR-302 (changes not saved) and the page stays, so neither a close nor a reload loses the last
 * edits.
 */
export function quitAfterSaving(window: AppWindow, pendingWork: PendingWork): AppWindow {
  const saveAll = async (before: string) => {
    try {
      await pendingWork.flushAll();
    } catch (failure) {
      throw new AppError("QMR-302", before, { cause: failure });
    }
  };
  return {
    setExporting: (on) => window.setExporting(on),
    closeAnswered: () => window.closeAnswered(),
    onCloseRequested: (listener) => window.onCloseRequested(listener),
    quit: async () => {
      await saveAll(t("trước khi đóng app"));
      await window.quit();
    },
    quitWithoutSaving: () => window.quitWithoutSaving(),
    reload: async () => {
      await saveAll(t("trước khi tải lại trang"));
      await window.reload();
    },
    reloadWithoutSaving: () => window.reloadWithoutSaving(),
    reloadAnswered: () => window.reloadAnswered(),
    reloadAsked: () => window.reloadAsked(),
  };
}
