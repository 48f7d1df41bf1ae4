import type { Album, Element, LayoutTemplate, Pane, Spread } from "@quilmora/domain";
import { designById } from "../monograms/monograms";
import { isLibraryFont } from "./font-faces";

/** Every font an element names, library or not, in drawing order. */
function namedFonts(element: Element): string[] {
  if (element.type === "text") return [element.font];
  if (element.type !== "design") return [];
  const design = designById(element.designId);
  if (!design) return [];
  return design.parts.flatMap((part) => (part.kind === "text" || part.kind === "arc" ? [part.font] : []));
}

function collect(elements: Iterable<Element>, keep: (family: string) => boolean, into: Set<string>): Set<string> {
  for (const element of elements) {
    for (const family of namedFonts(element)) if (keep(family)) into.add(family);
  }
  return into;
}

const elementsOf = function* (panes: readonly Pane[]): Generator<Element> {
  for (const pane of panes) yield* pane.elements;
};

const spreadElements = function* (spreads: readonly Spread[]): Generator<Element> {
  for (const spread of spreads) yield* elementsOf(spread.panes);
};

/** The library families the elements really draw with, without repeats, in order of first use. */
export function fontsOfElements(elements: readonly Element[]): string[] {
  return [...collect(elements, isLibraryFont, new Set())];
}

export function fontsOfPanes(panes: readonly Pane[]): string[] {
  return [...collect(elementsOf(panes), isLibraryFont, new Set())];
}

export function fontsOfSpreads(spreads: readonly Spread[]): string[] {
  return [...collect(spreadElements(spreads), isLibraryFont, new Set())];
}

/** Every spread and, when there is one, the cover. */
export function fontsOfAlbum(album: Album): string[] {
  const spreads = album.cover ? [...album.spreads, album.cover.spread] : album.spreads;
  return fontsOfSpreads(spreads);
}

/** Families a layout uses that the library lacks; empty means the layout may be shared with other users. */
export function fontsOutsideLibrary(template: LayoutTemplate): string[] {
  return [...collect(template.elements, (family) => !isLibraryFont(family), new Set())];
}
