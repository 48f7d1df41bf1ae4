import type { Album } from "@quilmora/domain";
import { memo, useLayoutEffect, useRef } from "react";
import { useSession } from "../../app-context";
import type { EditorApi } from "../editor-types";
import { CoverTemplatesPanel } from "../cover/cover-templates";
import { usePhotoPalette } from "../photo-palette";
import { PhotoTray } from "../tray/photo-tray";
import { BackgroundTab } from "./background-tab";
import type { BrowserView } from "./browser-props";
import { DecorTab } from "./decor-tab";
import { tabLabel, type ElementTab } from "./element-tabs";
import "./elements.css";
import { LayoutsTab } from "./layouts-tab";
import { TextTab } from "./text-tab";
import { useElementsBrowse } from "./use-elements-browse";

export interface ElementsPanelProps {
  readonly editor: EditorApi;
  readonly tab: ElementTab;
}

/**
 * The editor's left column. Dragging on the stage changes the album on every pointer move; the browsers get only
 * values that such a move leaves alone, so they do not draw again while it lasts.
 */
export function ElementsPanel({ editor, tab }: ElementsPanelProps) {
  const latest = useRef(editor);
  useLayoutEffect(() => {
    latest.current = editor;
  });
  const palette = usePhotoPalette().join(",");
  const book = editor.book;
  if (!book) return null;
  return (
    <div className="elements-panel" id="elements-panel" role="tabpanel" aria-labelledby={`elements-tab-${tab}`}>
      {/* Always mounted, so its picked photos and a running import survive tab changes. */}
      <PhotoTray editor={editor} hidden={tab !== "photos"} />
      {tab === "layout" && editor.cover?.on ? (
        <CoverTemplatesPanel editor={editor} />
      ) : (
        <BrowsersBody
          tab={tab}
          editor={latest}
          book={book}
          spec={book.spec}
          photos={book.photos}
          vars={book.vars}
          twoPage={(editor.spread?.panes.length ?? 0) === 2}
          side={editor.side}
          tool={editor.tool}
          palette={palette}
        />
      )}
    </div>
  );
}

interface BodyProps extends BrowserView {
  readonly tab: ElementTab;
  /** Read only once, for the starting filters. */
  readonly book: Album;
}

const BrowsersBody = memo(
  function BrowsersBody({ tab, book, ...view }: BodyProps) {
    const { lang } = useSession();
    const { browse, change } = useElementsBrowse(book, lang);
    if (tab === "photos") return null;
    return (
      <section className="elements-browser" aria-label={tabLabel(tab)}>
        <h2 className="elements-title">{tabLabel(tab)}</h2>
        {tab === "layout" && <LayoutsTab view={view} browse={browse} change={change} />}
        {tab === "text" && <TextTab view={view} browse={browse} change={change} />}
        {tab === "decor" && <DecorTab view={view} browse={browse} change={change} />}
        {tab === "bg" && <BackgroundTab view={view} browse={browse} change={change} />}
      </section>
    );
  },
  // The album itself changes on every move of a drag; only its first value is read.
  ({ book: _before, ...before }, { book: _after, ...after }) =>
    Object.keys(after).every((key) => Object.is(before[key as keyof typeof before], after[key as keyof typeof after])),
);
