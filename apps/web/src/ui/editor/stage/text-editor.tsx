import type { TextElement } from "@quilmora/domain";
import { t } from "@quilmora/i18n";
import { useLayoutEffect, useRef, type KeyboardEvent } from "react";

export interface TextEditorProps {
  readonly element: TextElement;
  /** Percent of the spread. */
  readonly left: number;
  readonly top: number;
  readonly width: number;
  readonly paneWidthPx: number;
  onType(text: string): void;
  onFinish(): void;
}

const stop = (event: { stopPropagation(): void }) => event.stopPropagation();

/** The typing box laid exactly over the text it edits, in the text's own look. */
export function TextEditor({ element, left, top, width, paneWidthPx, onType, onFinish }: TextEditorProps) {
  const box = useRef<HTMLTextAreaElement>(null);
  const fontPx = (element.size / 100) * paneWidthPx;
  const filled = element.maskSlot !== null || element.maskPhotoId !== null;

  useLayoutEffect(() => {
    const area = box.current;
    if (!area) return;
    area.focus({ preventScroll: true });
    area.setSelectionRange(area.value.length, area.value.length);
    // Only on opening: the caret then stays where the user puts it.
  }, []);

  useLayoutEffect(() => {
    const area = box.current;
    if (!area) return;
    area.style.height = "auto";
    area.style.height = `${area.scrollHeight}px`;
  }, [element.text, fontPx, element.lineHeight, element.font, element.letterSpacing, width]);

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    event.stopPropagation();
    if (event.key === "Escape" || (event.key === "Enter" && (event.ctrlKey || event.metaKey))) {
      event.preventDefault();
      onFinish();
    }
  };

  return (
    <textarea
      ref={box}
      className="stage-text-editor"
      aria-label={t("Nội dung chữ")}
      spellCheck={false}
      value={element.text}
      rows={1}
      onChange={(event) => onType(event.currentTarget.value)}
      onKeyDown={onKeyDown}
      onBlur={onFinish}
      onPointerDown={stop}
      onDoubleClick={stop}
      style={{
        left: `${left}%`,
        top: `${top}%`,
        width: `${width}%`,
        transform: element.rotation ? `rotate(${element.rotation}deg)` : undefined,
        fontFamily: `"${element.font}", serif`,
        fontSize: `${fontPx}px`,
        fontWeight: element.weight,
        fontStyle: element.italic ? "italic" : "normal",
        lineHeight: element.lineHeight,
        letterSpacing: `${element.letterSpacing}em`,
        textAlign: element.align,
        textTransform: element.caps ? "uppercase" : "none",
        color: filled ? "#9A9AA0" : element.color,
        caretColor: filled ? "#9A9AA0" : element.color,
        opacity: element.opacity,
      }}
    />
  );
}
