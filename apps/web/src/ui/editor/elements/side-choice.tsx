import { t } from "@quilmora/i18n";
import type { RefObject } from "react";
import type { EditorApi, Side } from "../editor-types";

/** "Apply to page" on a two-page spread: sets the side new things aim at and clears the selection. */
export function SideChoice({ editor, side }: { editor: RefObject<EditorApi>; side: Side }) {
  const choose = (next: Side) => {
    editor.current.setSide(next);
    editor.current.setSelection(null);
  };
  return (
    <div role="radiogroup" aria-label={t("Áp cho trang")} className="side-choice">
      <span>{t("Áp cho trang")}</span>
      <button
        type="button"
        role="radio"
        aria-checked={side === "left"}
        title={t("Áp cho trang trái")}
        onClick={() => choose("left")}
      >
        {t("Trang trái")}
      </button>
      <button
        type="button"
        role="radio"
        aria-checked={side === "right"}
        title={t("Áp cho trang phải")}
        onClick={() => choose("right")}
      >
        {t("Trang phải")}
      </button>
    </div>
  );
}
