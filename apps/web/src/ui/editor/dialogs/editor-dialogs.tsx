import type { EditorApi } from "../editor-types";
import { HistoryDialog } from "./history-dialog";
import { PrintCheckDialog } from "./print-check-dialog";
import { ReviewDialog } from "./review-dialog";

export type DialogsEditor = Pick<
  EditorApi,
  "book" | "commitBook" | "setSpreadIndex" | "panel" | "setPanel" | "notify" | "spread" | "cover"
>;

/** The dialog of the editor's open panel; the command search is the key layer's. */
export function EditorDialogs({ editor }: { editor: DialogsEditor }) {
  switch (editor.panel) {
    case "history":
      return <HistoryDialog editor={editor} />;
    case "review":
      return <ReviewDialog editor={editor} />;
    case "print-check":
      return <PrintCheckDialog editor={editor} />;
    default:
      return null;
  }
}
