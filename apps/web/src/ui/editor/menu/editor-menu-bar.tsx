import { t } from "@quilmora/i18n";
import type { RefObject } from "react";
import { MenuBar } from "../../menu/menu-bar";
import type { MenuDef, MenuExtra } from "../../menu/menu-model";
import { kbd } from "../../shortcuts";
import type { EditorActions } from "../commands/editor-actions";
import { replayTour } from "../guide/replay-tour";

/** The editor's entries, placed by the application menu bar at the top of their menus. */
export function editorMenus(editor: EditorActions): MenuExtra {
  return {
    file: [{ label: t("Kiểm tra trước khi in…"), onSelect: () => editor.setPanel("print-check") }],
    edit: [
      { label: t("Hoàn tác"), shortcut: kbd("Ctrl + Z"), disabled: !editor.canUndo, onSelect: editor.undo },
      { label: t("Làm lại"), shortcut: kbd("Ctrl + Y"), disabled: !editor.canRedo, onSelect: editor.redo },
    ],
    view: [
      {
        label: t("Vùng xén và lề an toàn"),
        checked: editor.guides,
        onSelect: () => editor.setGuides(!editor.guides),
      },
    ],
    help: [
      { label: t("Tìm lệnh…"), shortcut: kbd("Ctrl + K"), onSelect: () => editor.setPanel("command") },
      { label: t("Phím tắt"), shortcut: "?", onSelect: () => editor.setShortcutsOpen(true) },
      { label: t("Xem lại hướng dẫn"), onSelect: replayTour },
    ],
  };
}

export interface EditorMenuBarProps {
  readonly editor: EditorActions;
  /** Receives the menus shown, for the command search. */
  readonly menusRef: RefObject<readonly MenuDef[] | null>;
}

export function EditorMenuBar({ editor, menusRef }: EditorMenuBarProps) {
  return <MenuBar extra={editorMenus(editor)} menusRef={menusRef} />;
}
