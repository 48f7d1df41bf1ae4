import { MAX_SPREADS } from "../album/album-limits";
import { paneAspect, photoById } from "../album/album-queries";
import type { Album, Pane, PaneSide, PhotoRef, Spread } from "../album/album-types";
import { instantiateLayout, photosBySlot } from "../layout/instantiate-layout";
import type { LayoutTemplate } from "../layout/layout-types";
import type { IdFactory } from "./edit-types";
import { mapSpreads } from "./map-panes";

export function blankPane(side: PaneSide, newId: IdFactory): Pane {
  return { id: newId(), side, layoutId: null, background: { type: "color", color: "#FFFFFF" }, elements: [] };
}

function isSinglePane(spread: Spread): boolean {
  return spread.panes.length === 1 && spread.panes[0]!.side === "full";
}

/**
 * Places a template on one side of a spread. A whole-spread template, or the side "full", turns the spread into
 * one pane holding every photo of the spread in slot order. A page template replaces one page: the page keeps
 * its own photos, and a page split from a whole-spread pane receives that pane's photos.
 */
export function applyLayout(
  album: Album,
  spreadId: string,
  side: PaneSide,
  template: LayoutTemplate,
  newId: IdFactory,
): Album {
  const refOf = (id: string | null): PhotoRef | null => photoById(album, id) ?? null;
  return mapSpreads(album, (spread) => {
    if (spread.id !== spreadId) return spread;
    const keep = spread.panes.flatMap((pane) => photosBySlot(pane)).filter((id): id is string => id !== null);
    const refs = keep.map(refOf);
    if (template.kind === "spread" || side === "full") {
      const pane = instantiateLayout(template, "full", refs, newId, paneAspect(album.spec, "full"));
      return { ...spread, panes: [pane] };
    }
    const current = isSinglePane(spread) ? [blankPane("left", newId), blankPane("right", newId)] : spread.panes;
    const panes = current.map((pane) => {
      if (pane.side !== side) return pane;
      const own = photosBySlot(pane).map(refOf);
      const photos = own.length > 0 ? own : refs;
      return instantiateLayout(template, side, photos, newId, paneAspect(album.spec, side));
    });
    return { ...spread, panes };
  });
}

/** The spread keeps its id and gets blank panes of the same arrangement. */
export function clearSpread(album: Album, spreadId: string, newId: IdFactory): Album {
  return mapSpreads(album, (spread) => {
    if (spread.id !== spreadId) return spread;
    const panes = isSinglePane(spread)
      ? [blankPane("full", newId)]
      : [blankPane("left", newId), blankPane("right", newId)];
    return { ...spread, panes };
  });
}

/** A copy with new ids (spread, then each pane followed by its elements); everything else is kept. */
export function copySpread(spread: Spread, newId: IdFactory): Spread {
  const id = newId();
  const panes = spread.panes.map((pane) => ({
    ...pane,
    id: newId(),
    elements: pane.elements.map((element) => ({ ...element, id: newId() })),
  }));
  return { ...spread, id, panes };
}

/** A copy right after the spread; refused (same album) when the spread is missing or the album is full. */
export function duplicateSpread(album: Album, spreadId: string, newId: IdFactory): Album {
  const index = album.spreads.findIndex((spread) => spread.id === spreadId);
  if (index < 0 || album.spreads.length >= MAX_SPREADS) return album;
  const spreads = [...album.spreads];
  spreads.splice(index + 1, 0, copySpread(album.spreads[index]!, newId));
  return { ...album, spreads };
}

/** Inserted after index `afterIndex`, or appended; refused (same album) when the album is full. */
export function addSpread(album: Album, spread: Spread, afterIndex?: number): Album {
  if (album.spreads.length >= MAX_SPREADS) return album;
  const at =
    afterIndex === undefined ? album.spreads.length : Math.min(album.spreads.length, Math.max(0, afterIndex + 1));
  const spreads = [...album.spreads];
  spreads.splice(at, 0, spread);
  return { ...album, spreads };
}

export function removeSpread(album: Album, spreadId: string): Album {
  const spreads = album.spreads.filter((spread) => spread.id !== spreadId);
  return spreads.length === album.spreads.length ? album : { ...album, spreads };
}

/** Swaps with the neighbour; the same album when there is none on that side. */
export function moveSpread(album: Album, spreadId: string, delta: -1 | 1): Album {
  const index = album.spreads.findIndex((spread) => spread.id === spreadId);
  const other = index + delta;
  if (index < 0 || other < 0 || other >= album.spreads.length) return album;
  const spreads = [...album.spreads];
  spreads[index] = album.spreads[other]!;
  spreads[other] = album.spreads[index]!;
  return { ...album, spreads };
}

/** `toIndex` counts in the list without the moved spread, and is held to that list. */
export function moveSpreadTo(album: Album, spreadId: string, toIndex: number): Album {
  const index = album.spreads.findIndex((spread) => spread.id === spreadId);
  if (index < 0) return album;
  const rest = album.spreads.filter((_, at) => at !== index);
  const target = Math.min(rest.length, Math.max(0, Math.trunc(finite(toIndex))));
  if (target === index) return album;
  return { ...album, spreads: [...rest.slice(0, target), album.spreads[index]!, ...rest.slice(target)] };
}

/** A drop position that is not a number goes to the front, as a far negative one does. */
const finite = (value: number): number => (Number.isNaN(value) ? 0 : value);
