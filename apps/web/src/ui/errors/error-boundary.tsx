import { toAppError, type AppError } from "@quilmora/application";
import { t } from "@quilmora/i18n";
import { Component, type ErrorInfo, type ReactNode } from "react";
import { ErrorNote } from "../error-note";
import { IconButton } from "../kit/icon-button";
import { UpdateIcon } from "../kit/icons";

interface State {
  readonly error: AppError | null;
}

/** A screen that fails while drawing is replaced by a note and a reload button. */
export class ErrorBoundary extends Component<{ children: ReactNode }, State> {
  override state: State = { error: null };

  static getDerivedStateFromError(error: unknown): State {
    return { error: toAppError(error, "QMR-901") };
  }

  override componentDidCatch(error: unknown, info: ErrorInfo): void {
    // Always this tag, whatever code the note shows: the journal counts screen failures by it.
    console.error("[QMR-901]", error, info.componentStack ?? "");
  }

  override render() {
    const { error } = this.state;
    if (!error) return this.props.children;
    return (
      <main className="page-center">
        <div className="page-narrow">
          <ErrorNote
            error={error}
            action={
              <IconButton icon={UpdateIcon} label={t("Tải lại trang")} onClick={() => globalThis.location.reload()}>
                {t("Tải lại trang")}
              </IconButton>
            }
          />
        </div>
      </main>
    );
  }
}
