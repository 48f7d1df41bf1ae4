import type { MenuDef } from "../menu/menu-model";
import { spreadPalette } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { useEffect, useMemo, useRef, useState, type ComponentType, type RefObject } from "react";
import { useParams, useSearchParams } from "react-router";
import { AlbumNotOpen } from "../errors/album-missing";
import { useServices } from "../app-context";
import { EditorLayout } from "./editor-layout";
import { ErrorNote } from "../error-note";
import { MenuBar } from "../menu/menu-bar";
import { PageMeta } from "../kit/page-meta";
import { useToast } from "../kit/toast";
import { PlacesHost } from "../album-places/places-host";
import { UpdateCard } from "../shell/update-card";
import { useSettings } from "../settings/use-settings";
import type { EditorActions } from "./commands/editor-actions";
import { spreadFromParam } from "./commands/editor-commands";
import { EditorNotes } from "./editor-notes";
import type { EditorApi } from "./editor-types";
import { AlbumOverview } from "./filmstrip/album-overview";
import { Filmstrip } from "./filmstrip/filmstrip";
import { useSpreadRemovalHost } from "./filmstrip/spread-removal-dialog";
import { EditorDialogs } from "./dialogs/editor-dialogs";
import { ReviewNoteBar } from "./dialogs/review-dialog";
import { FaceFitWatcher } from "./face-fit-watcher";
import { FlipBook } from "../flip-book/flip-book";
import { FirstRunGuide } from "./guide/first-run-guide";
import { Inspector } from "./inspector/inspector";
import { PhotoPaletteContext } from "./photo-palette";
import { Stage } from "./stage/stage";
import { useEditor } from "./use-editor";
import type { ElementTab } from "./elements/element-tabs";
import { ElementsPanel } from "./elements/elements-panel";
import { ElementsRail } from "./elements/elements-rail";

/** The page's own view state, which the toolbar and the keys change. */
type PageView = Pick<
  EditorActions,
  | "zoom"
  | "setZoom"
  | "guides"
  | "setGuides"
  | "shortcutsOpen"
  | "setShortcutsOpen"
  | "snap"
  | "setSnap"
  | "openTab"
  | "requestRemoval"
>;

/** Everything the menu bar, toolbar and keys read and do: the editor's state and the page's view state. */
export type EditorPageActions = EditorApi & PageView;

export interface EditorSlotProps {
  readonly editor: EditorPageActions;
  /** The menu bar's current menus, shared with the command search. */
  readonly menusRef: RefObject<readonly MenuDef[] | null>;
}

/** Where the menu bar, the toolbar and the key handling mount. */
export interface EditorControls {
  readonly menubar?: ComponentType<EditorSlotProps>;
  readonly toolbar?: ComponentType<EditorSlotProps>;
  /** Key handling, the shortcut sheet and the command search. */
  readonly overlays?: ComponentType<EditorSlotProps>;
}

export interface EditorPageProps {
  readonly controls?: EditorControls;
}

/** "/album/:albumId": the album editor. */
export default function EditorPage({ controls }: EditorPageProps) {
  const { albumId = "" } = useParams();
  const [params] = useSearchParams();
  const { recentAlbum, metrics } = useServices();
  const settings = useSettings();
  const [toast, notify] = useToast();
  const editor = useEditor(albumId, notify);
  const [zoom, setZoom] = useState(1);
  const [guides, setGuides] = useState(true);
  const [shortcutsOpen, setShortcutsOpen] = useState(false);
  const [tab, setTab] = useState<ElementTab>("photos");
  const { removal, dialog: removalDialog } = useSpreadRemovalHost();
  const menusRef = useRef<readonly MenuDef[] | null>(null);
  const { book, spread, setSpreadIndex, view, setView } = editor;

  const loaded = book ? book.id : null;
  const spreadCount = book ? book.spreads.length : 0;
  const mat = params.get("mat");
  useEffect(() => {
    if (!loaded) return;
    const index = spreadFromParam(mat, spreadCount);
    if (index !== null) setSpreadIndex(index);
    // Only when the album or the address changes: a spread added later must not move the view back, and opening
    // the cover (which gives `setSpreadIndex` anew) must not close it again.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [loaded, mat]);

  useEffect(() => {
    if (loaded) recentAlbum.set(loaded);
  }, [loaded, recentAlbum]);

  useEffect(() => {
    metrics.track("editor_opened");
  }, [metrics]);

  // "bia=1" opens the album on its cover, making the starter cover when it has none.
  const coverWanted = params.get("bia") === "1";
  const openCover = editor.cover?.openCover;
  useEffect(() => {
    if (loaded && coverWanted) openCover?.();
    // Only when the album or the address changes: leaving the cover must not bring it back.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [loaded, coverWanted]);

  const palette = useMemo(() => (book && spread ? spreadPalette(book, spread) : []), [book, spread]);

  if (!book) return <AlbumNotOpen album={book} error={editor.loadError} />;

  const actions: EditorPageActions = {
    ...editor,
    zoom,
    setZoom,
    guides,
    setGuides,
    shortcutsOpen,
    setShortcutsOpen,
    snap: settings.values["editor.snap"],
    setSnap: (on) => settings.set("editor.snap", on),
    openTab: setTab,
    requestRemoval: (kind, spreadId) => removal.request(kind, spreadId, editor),
  } satisfies EditorActions;
  const { menubar: Menubar, toolbar: Toolbar, overlays: Overlays } = controls ?? {};
  return (
    <PhotoPaletteContext.Provider value={palette}>
      <PageMeta title={t("Sửa {name}", { name: book.name })} />
      <EditorLayout
        menubar={Menubar ? <Menubar editor={actions} menusRef={menusRef} /> : <MenuBar menusRef={menusRef} />}
        toolbar={Toolbar ? <Toolbar editor={actions} menusRef={menusRef} /> : null}
        rail={<ElementsRail tab={tab} onTab={setTab} />}
        left={<ElementsPanel editor={editor} tab={tab} />}
        wideLeft={tab === "photos"}
        stage={
          <>
            <Stage editor={editor} guides={guides} zoom={zoom} removal={removal} />
            <ReviewNoteBar editor={editor} />
          </>
        }
        dock={<Filmstrip editor={editor} removal={removal} onOverview={() => setView({ kind: "overview" })} />}
        right={<Inspector editor={editor} />}
        update={
          <>
            <PlacesHost placement="editor" />
            <UpdateCard startCollapsed />
          </>
        }
      />
      {Overlays ? <Overlays editor={actions} menusRef={menusRef} /> : null}
      <EditorDialogs editor={editor} />
      <FaceFitWatcher editor={editor} />
      <FirstRunGuide />
      {editor.saveError ? (
        <EditorNotes kept>
          <ErrorNote error={editor.saveError} />
        </EditorNotes>
      ) : null}
      {view?.kind === "overview" ? (
        <AlbumOverview
          editor={editor}
          removal={removal}
          onClose={() => setView(null)}
          onFlip={(from) => setView({ kind: "flip", from })}
        />
      ) : null}
      {view?.kind === "flip" ? (
        <FlipBook
          album={book}
          start={view.from}
          onClose={(index) => {
            setSpreadIndex(index);
            setView(null);
          }}
        />
      ) : null}
      {removalDialog}
      {toast}
    </PhotoPaletteContext.Provider>
  );
}
