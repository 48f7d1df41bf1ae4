import type { Album, Pane, Spread } from "../album/album-types";

/**
 * Maps the lists of an album while keeping every unchanged value: when the function returns its input for
 * every item, the very same list (and album) comes back, so callers can tell "nothing changed" by identity.
 */
export function mapSame<T>(list: readonly T[], map: (item: T, index: number) => T): readonly T[] {
  let changed = false;
  const next = list.map((item, index) => {
    const mapped = map(item, index);
    if (mapped !== item) changed = true;
    return mapped;
  });
  return changed ? next : list;
}

export function mapSpreadPanes(spread: Spread, map: (pane: Pane) => Pane): Spread {
  const panes = mapSame(spread.panes, map);
  return panes === spread.panes ? spread : { ...spread, panes };
}

export function mapSpreads(album: Album, map: (spread: Spread, index: number) => Spread): Album {
  const spreads = mapSame(album.spreads, map);
  return spreads === album.spreads ? album : { ...album, spreads };
}

/** Every pane of the spreads and, unless told otherwise, of the cover. */
export function mapAllPanes(album: Album, map: (pane: Pane) => Pane, withCover = true): Album {
  const next = mapSpreads(album, (spread) => mapSpreadPanes(spread, map));
  if (!withCover || !next.cover) return next;
  const spread = mapSpreadPanes(next.cover.spread, map);
  return spread === next.cover.spread ? next : { ...next, cover: { ...next.cover, spread } };
}

/** The one pane addressed by spread and pane id; the same album when either is missing or nothing changes. */
export function mapPane(album: Album, spreadId: string, paneId: string, map: (pane: Pane) => Pane): Album {
  return mapSpreads(album, (spread) =>
    spread.id !== spreadId ? spread : mapSpreadPanes(spread, (pane) => (pane.id === paneId ? map(pane) : pane)),
  );
}
