import { t } from "@quilmora/i18n";
import { useState } from "react";
import type { EditorActions } from "../editor/commands/editor-actions";
import { IconButton } from "../icon-button";
import { FlipBookIcon } from "../icons";
import { FlipBook } from "./flip-book";

/** The editor's way into the flip-book: it opens at the spread being edited and comes back where the reader stopped. */
export function FlipBookButton({ editor }: { editor: EditorActions }) {
  const [open, setOpen] = useState(false);
  const book = editor.book;
  return (
    <>
      <IconButton
        icon={FlipBookIcon}
        label={t("Xem như sách, lật từng trang")}
        short={t("Như sách")}
        disabled={!book || book.spreads.length === 0}
        onClick={() => setOpen(true)}
      />
      {open && book ? (
        <FlipBook
          album={book}
          start={editor.spreadIndex}
          onClose={(index) => {
            setOpen(false);
            editor.setSpreadIndex(index);
          }}
        />
      ) : null}
    </>
  );
}
