import { fillElementVars, type Element } from "@quilmora/domain";
import { layoutText, type Ctx } from "@quilmora/renderer";

let measuring: Ctx | null | undefined;

/** One small canvas for every measurement of the page's life; none where the page has no canvas (tests). */
function measuringContext(): Ctx | null {
  if (measuring === undefined) {
    try {
      measuring = document.createElement("canvas").getContext("2d");
    } catch {
      measuring = null;
    }
  }
  return measuring;
}

/**
 * A horizontal text's height follows its text, so it is laid out as the renderer draws it (with the variables
 * as displayed); every other element shows its stored height. Percent of the spread height.
 */
export function shownHeight(
  element: Element,
  vars: Record<string, string>,
  paneWidthPx: number,
  spreadHeightPx: number,
): number {
  if (element.type !== "text" || element.vertical) return element.h;
  const ctx = measuringContext();
  if (!ctx || !(paneWidthPx > 0) || !(spreadHeightPx > 0)) return element.h;
  const layout = layoutText(ctx, fillElementVars(element, vars), paneWidthPx, (element.w / 100) * paneWidthPx);
  return (layout.height / spreadHeightPx) * 100;
}
