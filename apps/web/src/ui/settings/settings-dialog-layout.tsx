import type { ReactNode, RefObject } from "react";

export const SETTINGS_DIALOG_CLASS = "l-setdlg";
export const SETTINGS_OVERLAY_CLASS = "l-setdlg-overlay";

/** The regions of the settings dialog; it is the direct content of the box carrying `SETTINGS_DIALOG_CLASS`. */
export function SettingsDialogLayout({
  side,
  header,
  body,
  footer,
  bodyRef,
}: {
  side: ReactNode;
  header: ReactNode;
  body: ReactNode;
  footer: ReactNode;
  bodyRef: RefObject<HTMLDivElement | null>;
}) {
  return (
    <div className="l-setdlg-grid">
      <aside className="l-setdlg-side">{side}</aside>
      <section className="l-setdlg-pane">
        <header className="l-setdlg-head">{header}</header>
        <div className="l-setdlg-body" ref={bodyRef}>
          {body}
        </div>
        <footer className="l-setdlg-foot">{footer}</footer>
      </section>
    </div>
  );
}
