import type { TextElement, TextInit } from "@quilmora/domain";
import { FONTS } from "@quilmora/library";

/** What the text tool gives a new text: every text attribute but its place, box, text and photo fill. */
export type TextStyle = Omit<TextInit, "text" | "w">;

export const DEFAULT_TEXT_STYLE: TextStyle = Object.freeze({
  font: FONTS.text,
  size: 3.2,
  color: "#1D1D1F",
  align: "left",
  italic: false,
  weight: 400,
  letterSpacing: 0,
  lineHeight: 1.25,
});

export function textStyleOf(element: TextElement): TextStyle {
  return {
    font: element.font,
    size: element.size,
    color: element.color,
    align: element.align,
    italic: element.italic,
    weight: element.weight,
    letterSpacing: element.letterSpacing,
    lineHeight: element.lineHeight,
    ...(element.caps !== undefined ? { caps: element.caps } : {}),
    ...(element.paraSpacing !== undefined ? { paraSpacing: element.paraSpacing } : {}),
  };
}
