import {
  addElement,
  removeElement,
  updateElement,
  type Element as AlbumElement,
  type ElementPatch,
  type ElementPath,
  type Pane,
} from "@quilmora/domain";
import { libraryName, t } from "@quilmora/i18n";
import { layoutById } from "@quilmora/library";
import { memo, useEffect, useState } from "react";
import { useServices } from "../../app-context";
import { IconButton } from "../../kit/icon-button";
import {
  BrandIcon,
  ColorIcon,
  Decor,
  Delete,
  Duplicate,
  Locked,
  PhotoIcon,
  QrIcon,
  TextIcon,
  Unlocked,
  type IconType,
} from "../../kit/icons";
import { kbd } from "../../shortcuts";
import { useLayoutPrefs } from "../../account/use-layout-prefs";
import type { EditorApi } from "../editor-types";
import { PhotoPaletteContext, usePhotoPalette } from "../photo-palette";
import { CoverSettings } from "../cover/cover-settings";
import { AlbumInfoSection } from "../text-panels/album-info-section";
import { TextPanels } from "../text-panels/text-panels";
import { TextPhotoSection } from "../text-panels/text-photo-section";
import type { ElementView } from "./element-view";
import { AssetSections, BoxSection, DecorSection, DesignSections, TypoSections } from "./kind-sections";
import { paneWidthMm } from "./pane-measures";
import { PhotoSections, PhotoStatus } from "./photo-sections";
import { PatternTintSection } from "./pattern-tint-section";
import { PositionSection } from "./position-section";
import { QrProperties } from "./qr-properties";
import { SaveLayoutButton } from "./save-layout-button";
import { StyleCopyButtons } from "./style-copy";
import "./inspector.css";

const KIND_HEADS: Readonly<Record<AlbumElement["type"], { readonly icon: IconType; readonly title: string }>> = {
  photo: { icon: PhotoIcon, title: "Ảnh" },
  text: { icon: TextIcon, title: "Chữ" },
  typo: { icon: TextIcon, title: "Mẫu chữ" },
  decor: { icon: Decor, title: "Trang trí" },
  box: { icon: ColorIcon, title: "Khối màu" },
  design: { icon: BrandIcon, title: "Monogram" },
  asset: { icon: PhotoIcon, title: "Ảnh của tôi" },
  qr: { icon: QrIcon, title: "Mã QR" },
};

/** `keys` are shown as written; `words` describe a gesture and are translated. */
const SHORTCUTS: readonly { readonly action: string; readonly keys?: string; readonly words?: string }[] = [
  { action: "Căn ảnh trong khung", words: "Nhấp đúp ảnh" },
  { action: "Đổi chỗ hai ảnh", words: "Shift + kéo sang ô khác" },
  { action: "Chuyển bố cục", keys: "L / Shift + L" },
  { action: "Chọn nhiều ảnh", words: "Ctrl + bấm" },
  { action: "Hoàn tác / làm lại", keys: "Ctrl + Z / Y" },
  { action: "Xoá vật thể", keys: "Delete" },
  { action: "Dời từng chút", words: "Phím mũi tên" },
  { action: "Lên / xuống lớp", keys: "] / [" },
  { action: "Bỏ chọn", keys: "Esc" },
  { action: "Sao chép, dán kiểu", keys: "Ctrl + Alt + C / V" },
  { action: "Tạm tắt bắt dính", words: "Giữ Ctrl khi kéo" },
];

function PageView({ editor, pane }: { editor: EditorApi; pane: Pane }) {
  const { prefs } = useLayoutPrefs();
  const album = editor.album!;
  const width = paneWidthMm(album.spec, pane);
  const own = pane.layoutId ? prefs.custom.find((layout) => layout.id === pane.layoutId) : undefined;
  const library = pane.layoutId ? layoutById(pane.layoutId) : undefined;
  const layoutName = own ? own.name : library ? libraryName(library.name) : t("Tự xếp");
  const heading = pane.side === "full" ? t("Mặt mở") : pane.side === "left" ? t("Trang trái") : t("Trang phải");
  return (
    <div className="insp-page">
      <h2 className="insp-head">{heading}</h2>
      <dl className="insp-facts">
        <dt>{t("Kích thước")}</dt>
        <dd>
          {width / 10} × {album.spec.pageHeightMm / 10} cm
        </dd>
        <dt>{t("Mẫu đang dùng")}</dt>
        <dd>{layoutName}</dd>
        <dt>{t("Vật thể")}</dt>
        <dd>{pane.elements.length}</dd>
      </dl>
      {pane.elements.length > 0 ? <SaveLayoutButton album={album} pane={pane} aspect={editor.aspectOf(pane)} /> : null}
      <PatternTintSection editor={editor} pane={pane} />
      <AlbumInfoSection editor={editor} />
      <p className="insp-hint">{t("Bấm vào ảnh hoặc chữ trên trang để chỉnh.")}</p>
      <details className="insp-section insp-fold">
        <summary>{t("Phím tắt")}</summary>
        <table className="insp-keys">
          <tbody>
            {SHORTCUTS.map(({ action, keys, words }) => (
              <tr key={action}>
                <th scope="row">{t(action)}</th>
                <td>{kbd(words ? t(words) : (keys ?? ""))}</td>
              </tr>
            ))}
          </tbody>
        </table>
      </details>
    </div>
  );
}

function ElementHeader({ view }: { view: ElementView }) {
  const { element, editor, path, patch } = view;
  const services = useServices();
  const head = KIND_HEADS[element.type];
  const duplicate = () => {
    const id = services.id();
    const copy = { ...element, id, x: element.x + 3, y: element.y + 3 } as AlbumElement;
    editor.commit((album) => addElement(album, path.spreadId, path.paneId, copy));
    editor.setSelection({ ...path, elementId: id });
  };
  const remove = () => {
    editor.commit((album) => removeElement(album, path));
    editor.setSelection(null);
  };
  return (
    <div className="insp-element-head">
      <h2 className="insp-head">
        <head.icon aria-hidden="true" size={18} className="ic" />
        {t(head.title)}
      </h2>
      <div className="insp-row insp-buttons">
        <IconButton
          icon={element.locked ? Locked : Unlocked}
          size="sm"
          label={element.locked ? t("Mở khoá") : t("Khoá, không cho kéo nhầm")}
          pressed={element.locked}
          onClick={() => patch({ locked: !element.locked })}
        />
        <StyleCopyButtons editor={editor} />
        <IconButton icon={Duplicate} size="sm" label={t("Nhân đôi")} onClick={duplicate} />
        <IconButton icon={Delete} size="sm" label={t("Xoá")} danger onClick={remove} />
      </div>
    </div>
  );
}

function KindSections({ view }: { view: ElementView }) {
  const { element } = view;
  switch (element.type) {
    case "photo":
      return <PhotoSections {...(view as ElementView<typeof element>)} />;
    case "text":
      return (
        <>
          <TextPanels {...(view as ElementView<typeof element>)} />
          <TextPhotoSection {...(view as ElementView<typeof element>)} />
        </>
      );
    case "typo":
      return <TypoSections {...(view as ElementView<typeof element>)} />;
    case "design":
      return <DesignSections {...(view as ElementView<typeof element>)} />;
    case "decor":
      return <DecorSection {...(view as ElementView<typeof element>)} />;
    case "box":
      return <BoxSection {...(view as ElementView<typeof element>)} />;
    case "asset":
      return <AssetSections {...(view as ElementView<typeof element>)} />;
    case "qr":
      return <QrProperties {...(view as ElementView<typeof element>)} />;
    default: {
      const unknown: never = element;
      return unknown;
    }
  }
}

function ElementPanel({ editor, path, element }: { editor: EditorApi; path: ElementPath; element: AlbumElement }) {
  const album = editor.album!;
  const pane = editor.spread?.panes.find((candidate) => candidate.id === path.paneId);
  if (!pane) return null;
  const view: ElementView = {
    editor,
    album,
    spec: album.spec,
    pane,
    path,
    element,
    paneWidth: paneWidthMm(album.spec, pane),
    paneAspect: editor.aspectOf(pane),
    patch: (change) => editor.commit((current) => updateElement(current, path, change as ElementPatch)),
  };
  return (
    <div className="insp-element">
      <ElementHeader view={view} />
      {element.type === "photo" ? <PhotoStatus {...(view as ElementView<typeof element>)} /> : null}
      <PositionSection {...view} />
      <KindSections view={view} />
    </div>
  );
}

/** What the inspector draws from: the album, the selection and where the editor stands. */
function sameView(a: EditorApi, b: EditorApi): boolean {
  return (
    a.album === b.album &&
    a.selection === b.selection &&
    a.selected === b.selected &&
    a.spread === b.spread &&
    a.activePane === b.activePane &&
    a.side === b.side
  );
}

const InspectorBody = memo(
  function InspectorBody({ editor }: { readonly editor: EditorApi }) {
    const { album, selection, selected, activePane } = editor;
    if (!album) return null;
    if (selection && selected)
      return <ElementPanel key={selected.id} editor={editor} path={selection} element={selected} />;
    if (editor.cover?.on) return <CoverSettings editor={editor} />;
    return activePane ? <PageView editor={editor} pane={activePane} /> : null;
  },
  (before, after) => sameView(before.editor, after.editor),
);

/** True while a pointer pressed on the stage is held: a drag there changes the album on every move. */
function useStagePress(): boolean {
  const [pressed, setPressed] = useState(false);
  useEffect(() => {
    const down = (event: PointerEvent) => {
      if (event.target instanceof Element && event.target.closest(".editor-stage")) setPressed(true);
    };
    const up = () => setPressed(false);
    window.addEventListener("pointerdown", down, true);
    window.addEventListener("pointerup", up, true);
    window.addEventListener("pointercancel", up, true);
    return () => {
      window.removeEventListener("pointerdown", down, true);
      window.removeEventListener("pointerup", up, true);
      window.removeEventListener("pointercancel", up, true);
    };
  }, []);
  return pressed;
}

const samePath = (a: ElementPath | null, b: ElementPath | null) =>
  a === b || (a !== null && b !== null && a.elementId === b.elementId && a.paneId === b.paneId);

/**
 * The editor's right column: the page, or the selected element's properties. While a press on the stage is held
 * on the same selection, the panel keeps the editor state it last drew, so a drag does not redraw it on every
 * move; the release brings it up to date.
 */
export function Inspector({ editor }: { readonly editor: EditorApi }) {
  const pressed = useStagePress();
  const [held, setHeld] = useState(editor);
  const follow = !pressed || !samePath(held.selection, editor.selection);
  if (follow && held !== editor) setHeld(editor);
  // The spread's photo colours are worked out afresh on every change of the spread: the same colours keep the
  // value the colour rows drew with, so a drag does not redraw them either.
  const palette = usePhotoPalette();
  const [shownPalette, setShownPalette] = useState(palette);
  if (follow && shownPalette !== palette && !sameColors(shownPalette, palette)) setShownPalette(palette);
  return (
    <PhotoPaletteContext.Provider value={shownPalette}>
      <InspectorBody editor={follow ? editor : held} />
    </PhotoPaletteContext.Provider>
  );
}

const sameColors = (a: readonly string[], b: readonly string[]) =>
  a.length === b.length && a.every((color, index) => color === b[index]);
