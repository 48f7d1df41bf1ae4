import { useEffect, useRef, useState, type RefObject } from "react";
import { useNavigate } from "react-router";
import { useServices } from "../../app-context";
import type { MenuDef } from "../../menu/menu-model";
import { isMacPlatform } from "../../shortcuts";
import { CommandSearch } from "../commands/command-search";
import type { EditorActions } from "../commands/editor-actions";
import { editorCommands, type CommandContext, type StyleCopyActions } from "../commands/editor-commands";
import { copyStyleOf, pasteStyleOn } from "../inspector/style-copy";
import { fromEditorCommands, fromMenus } from "../commands/palette-commands";
import { handleEditorKey } from "./editor-keys";
import { ShortcutSheet } from "./shortcut-sheet";

/** A dialog or a context menu of any part of the page is showing. */
function overlayShowing(): boolean {
  return document.querySelector('[role="dialog"], [role="alertdialog"], [role="menu"]') !== null;
}

export interface EditorKeysProps {
  readonly editor: EditorActions;
  /** The menus the editor's menu bar is showing. */
  readonly menusRef: RefObject<readonly MenuDef[] | null>;
}

/** The editor's keys on the whole window, the command search and the shortcut sheet. */
export function EditorKeys({ editor, menusRef }: EditorKeysProps) {
  const { appInfo, id } = useServices();
  const navigate = useNavigate();
  const mac = isMacPlatform(appInfo.shell?.platform ?? null);
  const latest = useRef(editor);
  useEffect(() => {
    latest.current = editor;
  });
  // The page's one copied style, the same the inspector's buttons use; read from the newest editor at each call.
  const [styles] = useState<StyleCopyActions>(() => ({
    copy: () => copyStyleOf(latest.current),
    paste: () => pasteStyleOn(latest.current),
  }));

  useEffect(() => {
    const onKey = (event: KeyboardEvent) =>
      handleEditorKey(event, { editor: latest.current, mac, overlayShowing, styles });
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [mac, styles]);

  return (
    <>
      {editor.panel === "command" && (
        <EditorCommandSearch
          editor={editor}
          menusRef={menusRef}
          mac={mac}
          context={{ go: (path) => void navigate(path), newId: id, styles }}
        />
      )}
      {editor.shortcutsOpen && <ShortcutSheet mac={mac} onClose={() => editor.setShortcutsOpen(false)} />}
    </>
  );
}

function EditorCommandSearch({
  editor,
  menusRef,
  mac,
  context,
}: EditorKeysProps & { mac: boolean; context: CommandContext }) {
  // The menus as the bar showed them when the search opened; the bar fills the ref after its drawing.
  const [menus, setMenus] = useState<readonly MenuDef[]>([]);
  useEffect(() => setMenus(menusRef.current ?? []), [menusRef]);
  const commands = [...fromEditorCommands(editorCommands(editor, context), mac), ...fromMenus(menus)];
  return <CommandSearch commands={commands} onClose={() => editor.setPanel(null)} />;
}
