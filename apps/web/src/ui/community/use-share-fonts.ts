import type { LayoutTemplate } from "@quilmora/domain";
import { fontsOutsideLibrary } from "@quilmora/library";
import { useMemo } from "react";

/** The template's fonts outside the program's library, worked out again only when the template changes. */
export function useShareFonts(template: LayoutTemplate): readonly string[] {
  return useMemo(() => fontsOutsideLibrary(template), [template]);
}
