import { t } from "@quilmora/i18n";
import type { ReactNode } from "react";
import { EditorNotesCorner } from "./editor-notes";

export interface EditorLayoutProps {
  readonly menubar: ReactNode;
  readonly toolbar: ReactNode;
  readonly rail: ReactNode;
  readonly left: ReactNode;
  readonly stage: ReactNode;
  readonly dock: ReactNode;
  readonly right: ReactNode;
  readonly wideLeft?: boolean;
  readonly update?: ReactNode;
}

/** The editor's frame; it places the regions and holds no logic. */
export function EditorLayout(props: EditorLayoutProps) {
  return (
    <div className="editor-layout">
      {props.menubar}
      {props.toolbar}
      <div className="editor-body">
        <div className="editor-side">
          <nav className="editor-rail" aria-label={t("Nhóm element")}>
            {props.rail}
          </nav>
          <aside className={props.wideLeft ? "editor-left wide" : "editor-left"} aria-label={t("Kho element")}>
            {props.left}
          </aside>
          <EditorNotesCorner>
            {props.update ? <div className="editor-update">{props.update}</div> : null}
          </EditorNotesCorner>
        </div>
        <div className="editor-centre">
          <div className="editor-stage">{props.stage}</div>
          <div className="editor-dock" data-tour="photos">
            {props.dock}
          </div>
        </div>
        <aside className="editor-right" aria-label={t("Thuộc tính")} data-tour="properties">
          {props.right}
        </aside>
      </div>
    </div>
  );
}
