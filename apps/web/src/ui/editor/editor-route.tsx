import { EditorMenuBar } from "./menu/editor-menu-bar";
import EditorPage, { type EditorControls } from "./editor-page";
import { EditorKeys } from "./keys/editor-keys-layer";
import { Toolbar } from "./toolbar/toolbar";

const CONTROLS: EditorControls = { menubar: EditorMenuBar, toolbar: Toolbar, overlays: EditorKeys };

/** "/album/:albumId": the editor page with its menu bar, toolbar and keys; loaded when first opened. */
export default function EditorRoute() {
  return <EditorPage controls={CONTROLS} />;
}
