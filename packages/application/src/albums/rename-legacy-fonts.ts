import type { Album, Element, Pane, Spread } from "@quilmora/domain";

/** Fonts replaced because they lacked Vietnamese marks. */
export const LEGACY_FONTS: Readonly<Record<string, string>> = Object.freeze({ "Bodoni Moda": "Libre Bodoni" });

const replacementOf = (element: Element): string | undefined =>
  element.type === "text" && Object.hasOwn(LEGACY_FONTS, element.font) ? LEGACY_FONTS[element.font] : undefined;

/** Moves texts on the spreads off retired fonts; the cover is left alone. The same album when none is found. */
export function renameLegacyFonts(album: Album): Album {
  const needed = album.spreads.some((spread) =>
    spread.panes.some((pane) => pane.elements.some((element) => replacementOf(element) !== undefined)),
  );
  if (!needed) return album;
  return { ...album, spreads: album.spreads.map(renameInSpread) };
}

function renameInSpread(spread: Spread): Spread {
  if (!spread.panes.some((pane) => pane.elements.some((element) => replacementOf(element) !== undefined))) {
    return spread;
  }
  return { ...spread, panes: spread.panes.map(renameInPane) };
}

function renameInPane(pane: Pane): Pane {
  if (!pane.elements.some((element) => replacementOf(element) !== undefined)) return pane;
  return {
    ...pane,
    elements: pane.elements.map((element) => {
      const font = replacementOf(element);
      return font !== undefined && element.type === "text" ? { ...element, font } : element;
    }),
  };
}
