import { ALBUM_VARS, insertToken } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import type { RefObject } from "react";
import { Plus } from "../../kit/icons";
import { tokenOf, varLabel } from "./album-vars";
import { DropMenu } from "./drop-menu";

export interface VarInsertMenuProps {
  /** The content box the token goes into. */
  readonly boxRef: RefObject<HTMLTextAreaElement | null>;
  /** The box has had the focus, so its caret or selection counts; otherwise the token goes at the end. */
  readonly hadCaretRef: RefObject<boolean>;
  readonly text: string;
  /** Stores the new text: one undo step. */
  readonly onText: (text: string) => void;
}

export function VarInsertMenu({ boxRef, hadCaretRef, text, onText }: VarInsertMenuProps) {
  const insert = (token: string) => {
    const node = boxRef.current;
    const result =
      node && hadCaretRef.current
        ? insertToken(text, token, node.selectionStart, node.selectionEnd)
        : insertToken(text, token, text.length);
    onText(result.text);
    // After the menu has closed and the new text is drawn.
    requestAnimationFrame(() => {
      const node = boxRef.current;
      if (!node) return;
      node.focus();
      node.setSelectionRange(result.caret, result.caret);
    });
  };
  return (
    <DropMenu
      icon={Plus}
      label={t("Chèn thông tin")}
      title={t("Chèn tên cô dâu, chú rể, ngày cưới… vào chỗ con trỏ")}
      items={() =>
        ALBUM_VARS.map((variable) => ({
          label: varLabel(variable.key),
          shortcut: tokenOf(variable),
          onSelect: () => insert(tokenOf(variable)),
        }))
      }
    />
  );
}
