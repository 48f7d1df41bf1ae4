import { copyStyleAt, pasteStyle, type CopiedStyle } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { useCallback, useSyncExternalStore } from "react";
import { CopyIcon, AppearanceIcon } from "../../kit/icons";
import { kbd } from "../../shortcuts";
import type { EditorApi } from "../editor-types";

type Listener = () => void;

/**
 * The copied style: one value for the page session, shared by the buttons and the keys, kept in memory only
 * (never in the album and never on the system clipboard).
 */
class CopiedStyleStore {
  #value: CopiedStyle | null = null;
  readonly #listeners = new Set<Listener>();

  get = (): CopiedStyle | null => this.#value;

  set(value: CopiedStyle | null): void {
    this.#value = value;
    for (const listener of [...this.#listeners]) listener();
  }

  subscribe = (listener: Listener): (() => void) => {
    this.#listeners.add(listener);
    return () => {
      this.#listeners.delete(listener);
    };
  };
}

export const copiedStyle = new CopiedStyleStore();

export type StyleCopyEditor = Pick<EditorApi, "album" | "selection" | "commit" | "notify">;

export interface StyleCopy {
  readonly copied: CopiedStyle | null;
  copy(): void;
  paste(): void;
}

export function copyStyleOf(editor: StyleCopyEditor): void {
  const { album, selection } = editor;
  if (!album || !selection) return;
  const style = copyStyleAt(album, selection);
  if (!style) return;
  copiedStyle.set(style);
  editor.notify(kbd(t('Đã sao chép kiểu. Chọn vật khác rồi bấm "Dán kiểu" (Ctrl + Alt + V).')));
}

export function pasteStyleOn(editor: StyleCopyEditor): void {
  const { selection } = editor;
  if (!selection) return;
  const style = copiedStyle.get();
  if (!style) {
    editor.notify(kbd(t('Chưa có kiểu để dán: chọn một vật rồi bấm "Sao chép kiểu" (Ctrl + Alt + C).')));
    return;
  }
  let changed = 0;
  let partial = false;
  editor.commit((album) => {
    const result = pasteStyle(album, [selection], style);
    changed = result.changed;
    partial = result.partial;
    return result.album;
  });
  if (changed === 0) editor.notify(t("Kiểu đã giống, không có gì để đổi."));
  else if (partial)
    editor.notify(kbd(t("Đã dán phần kiểu hợp với vật này (độ đậm nhạt, bóng, màu chữ). Ctrl + Z để hoàn tác.")));
  else editor.notify(kbd(t("Đã dán kiểu. Ctrl + Z để hoàn tác.")));
}

/** Copy and paste of the selected element's look; the keys call `copyStyleOf` and `pasteStyleOn` alike. */
export function useStyleCopy(editor: StyleCopyEditor): StyleCopy {
  const copied = useSyncExternalStore(copiedStyle.subscribe, copiedStyle.get);
  const { album, selection, commit, notify } = editor;
  const copy = useCallback(() => copyStyleOf({ album, selection, commit, notify }), [album, selection, commit, notify]);
  const paste = useCallback(
    () => pasteStyleOn({ album, selection, commit, notify }),
    [album, selection, commit, notify],
  );
  return { copied, copy, paste };
}

export function StyleCopyButtons({ editor }: { readonly editor: StyleCopyEditor }) {
  const { copied, copy, paste } = useStyleCopy(editor);
  const copyLabel = kbd(t("Sao chép kiểu (Ctrl + Alt + C)"));
  const pasteLabel = copied ? kbd(t("Dán kiểu (Ctrl + Alt + V)")) : t("Dán kiểu: hãy sao chép kiểu của một vật trước");
  return (
    <>
      <button type="button" className="ib ib-sm" aria-label={copyLabel} data-tip={copyLabel} onClick={copy}>
        <CopyIcon aria-hidden="true" size={16} className="ic" />
        <span className="ib-short">{t("Chép kiểu")}</span>
      </button>
      <button
        type="button"
        className="ib ib-sm"
        aria-label={pasteLabel}
        data-tip={pasteLabel}
        disabled={!copied}
        onClick={paste}
      >
        <AppearanceIcon aria-hidden="true" size={16} className="ic" />
        <span className="ib-short">{t("Dán kiểu")}</span>
      </button>
    </>
  );
}
