import { t } from "@quilmora/i18n";
import { AppError } from "../errors/app-error";
import type { AppWindow } from "../ports/app-window";
import type { DepartureKind, PendingWork } from "./pending-work";

/**
 * The window whose `quit` and `reload` first save every piece of pending work. When something stays unsaved they
 * are refused with QMR-302 (changes not saved) and the page stays, so neither a close nor a reload loses the last
 * edits; work held for the departure (an import) then goes on.
 */
export function quitAfterSaving(window: AppWindow, pendingWork: PendingWork): AppWindow {
  const leave = async (kind: DepartureKind, before: string, go: () => Promise<void>) => {
    try {
      await pendingWork.depart(kind, async () => {
        await go();
        return true;
      });
    } catch (failure) {
      if (failure instanceof AppError && failure.code === "QMR-224")
        throw new AppError("QMR-302", before, { cause: failure });
      throw failure;
    }
  };
  return {
    setExporting: (on) => window.setExporting(on),
    closeAnswered: () => window.closeAnswered(),
    onCloseRequested: (listener) => window.onCloseRequested(listener),
    quit: () => leave("close", t("trước khi đóng app"), () => window.quit()),
    quitWithoutSaving: () => window.quitWithoutSaving(),
    reload: () => leave("reload", t("trước khi tải lại trang"), () => window.reload()),
    reloadWithoutSaving: () => window.reloadWithoutSaving(),
    reloadAnswered: () => window.reloadAnswered(),
    reloadAsked: () => window.reloadAsked(),
  };
}
