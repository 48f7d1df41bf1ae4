import {
  addSpread,
  blankPane,
  duplicateSpread,
  flipPhotoPatch,
  MAX_SPREADS,
  moveLayer,
  removeElement,
  replaceElement,
  resetCrop,
  rotatePhotoPatch,
  updateElement,
  addElement,
  type Album,
  type Element,
  type ElementPath,
  type IdFactory,
  type Pane,
} from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { SEPARATOR, type MenuEntry } from "../../menu/menu-model";
import type { EditorApi } from "../editor-types";

type MenuEditor = Pick<
  EditorApi,
  "commit" | "setSelection" | "notify" | "setSpreadIndex" | "spreadIndex" | "canCycle" | "cycleLayout" | "cover"
>;

/** The right-click menu of an element; entries that do not apply to it are left out. */
export function elementMenu(
  editor: MenuEditor,
  element: Element,
  path: ElementPath,
  ids: IdFactory,
  editText: (path: ElementPath) => void,
  /** The photo file entries of a photo element with a photo. */
  fileEntries: readonly MenuEntry[] = [],
): MenuEntry[] {
  const { commit } = editor;
  const patch = (fields: Parameters<typeof updateElement>[2]) => commit((album) => updateElement(album, path, fields));
  const photo = element.type === "photo" ? element : null;
  const hasPhoto = photo !== null && photo.photoId !== null;
  const duplicate = () => {
    const copy: Element = { ...element, id: ids(), x: element.x + 3, y: element.y + 3 };
    let added = false;
    commit((album) => {
      const next = addElement(album, path.spreadId, path.paneId, copy);
      added = next !== album;
      return next;
    });
    if (added) editor.setSelection({ ...path, elementId: copy.id });
  };
  return [
    hasPhoto && { label: t("Bỏ ảnh khỏi ô"), onSelect: () => patch({ photoId: null }) },
    hasPhoto && { label: t("Đặt lại khung cắt ảnh"), onSelect: () => patch({ crop: resetCrop() }) },
    photo && { label: t("Lật ngang ảnh"), onSelect: () => patch(flipPhotoPatch(photo)) },
    photo && { label: t("Xoay ảnh 90°"), onSelect: () => patch(rotatePhotoPatch(photo)) },
    photo && SEPARATOR,
    ...(hasPhoto && fileEntries.length > 0 ? [...fileEntries, SEPARATOR] : []),
    element.type === "text" &&
      !element.locked &&
      !element.vertical && { label: t("Sửa chữ"), shortcut: t("Nhấp đúp"), onSelect: () => editText(path) },
    element.groupId !== undefined && {
      label: t("Tách khỏi cặp chữ"),
      onSelect: () =>
        commit((album) => {
          const { groupId: _left, ...alone } = element;
          return replaceElement(album, path, [alone as Element]);
        }),
    },
    { label: t("Nhân đôi"), onSelect: duplicate },
    {
      label: element.locked ? t("Mở khoá") : t("Khoá, không cho kéo nhầm"),
      onSelect: () => patch({ locked: !element.locked }),
    },
    SEPARATOR,
    { label: t("Đưa lên trên cùng"), onSelect: () => commit((album) => moveLayer(album, path, "top")) },
    { label: t("Đưa xuống dưới cùng"), onSelect: () => commit((album) => moveLayer(album, path, "bottom")) },
    {
      label: t("Căn giữa theo chiều ngang"),
      disabled: element.locked,
      onSelect: () => patch({ x: 50 - element.w / 2 }),
    },
    {
      label: t("Căn giữa theo chiều dọc"),
      disabled: element.locked,
      onSelect: () => patch({ y: 50 - element.h / 2 }),
    },
    SEPARATOR,
    {
      label: t("Xoá"),
      shortcut: "Delete",
      danger: true,
      onSelect: () => {
        commit((album) => removeElement(album, path));
        editor.setSelection(null);
      },
    },
  ];
}

/**
 * Adds a spread after the current one and opens it; at the album's spread limit nothing changes and the user is
 * told why.
 */
function addAfter(editor: MenuEditor, add: (album: Album) => Album): void {
  let refused = false;
  editor.commit((album) => {
    const next = add(album);
    refused = next === album && album.spreads.length >= MAX_SPREADS;
    return next;
  });
  if (refused)
    editor.notify(t("Album đã có {n} mặt mở, nhiều nhất có thể: không thêm được mặt nữa.", { n: MAX_SPREADS }));
  else editor.setSpreadIndex(editor.spreadIndex + 1);
}

/** The right-click menu of the spread outside its elements, aimed at one pane and a point in it. */
export function spreadMenu(
  editor: MenuEditor,
  spreadId: string,
  ids: IdFactory,
  typeHere: () => void,
  /** Asks the spread removal to clear the spread; left out where the page holds no removal. */
  clear?: { run: () => void; enabled: boolean },
): MenuEntry[] {
  // The cover is one sheet: it has no place among the spreads to copy or add beside.
  const onCover = editor.cover?.on ?? false;
  return [
    { label: t("Chuyển bố cục"), shortcut: "L", disabled: !editor.canCycle, onSelect: () => editor.cycleLayout(1) },
    {
      label: t("Bố cục trước"),
      shortcut: "Shift + L",
      disabled: !editor.canCycle,
      onSelect: () => editor.cycleLayout(-1),
    },
    SEPARATOR,
    { label: t("Gõ chữ tại đây"), shortcut: "T", onSelect: typeHere },
    SEPARATOR,
    {
      label: t("Nhân đôi mặt này"),
      disabled: onCover,
      onSelect: () => addAfter(editor, (album) => duplicateSpread(album, spreadId, ids)),
    },
    {
      label: t("Thêm mặt trống phía sau"),
      disabled: onCover,
      onSelect: () =>
        addAfter(editor, (album) => {
          const index = album.spreads.findIndex((spread) => spread.id === spreadId);
          if (index < 0) return album;
          const panes: Pane[] = [blankPane("left", ids), blankPane("right", ids)];
          return addSpread(album, { id: ids(), panes }, index);
        }),
    },
    clear && { label: t("Xoá trắng mặt này"), danger: true, disabled: !clear.enabled, onSelect: clear.run },
  ];
}
