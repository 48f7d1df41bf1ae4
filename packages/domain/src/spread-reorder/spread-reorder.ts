// Moving spreads by dragging: insertion points are counted in the list as it stands during the drag.

/** Where the spread at `from` lands when inserted before the item at `before`. */
export function moveTarget(from: number, before: number): number {
  return before > from ? before - 1 : before;
}

/** Dropping just before or just after itself changes nothing. */
export function isRealMove(from: number, before: number): boolean {
  return moveTarget(from, before) !== from;
}

/** The ids after moving `id` to `target`, counted in the list without it. */
export function orderAfterMove(ids: readonly string[], id: string, target: number): string[] {
  const rest = ids.filter((other) => other !== id);
  if (rest.length === ids.length) return [...ids];
  const at = Math.min(rest.length, Math.max(0, target));
  return [...rest.slice(0, at), id, ...rest.slice(at)];
}

/** The first item whose horizontal centre lies right of the pointer; the number of items when there is none. */
export function insertIndexAt(centres: readonly number[], x: number): number {
  const index = centres.findIndex((centre) => centre > x);
  return index < 0 ? centres.length : index;
}

export const EDGE_ZONE_PX = 56;
export const EDGE_MAX_SPEED = 18;

/** Pixels per frame to scroll a strip from `left` to `right` while a drag nears or passes one of its edges. */
export function edgeScrollSpeed(x: number, left: number, right: number): number {
  if (x < left + EDGE_ZONE_PX)
    return -Math.round(EDGE_MAX_SPEED * Math.min(1, (left + EDGE_ZONE_PX - x) / EDGE_ZONE_PX));
  if (x > right - EDGE_ZONE_PX)
    return Math.round(EDGE_MAX_SPEED * Math.min(1, (x - (right - EDGE_ZONE_PX)) / EDGE_ZONE_PX));
  return 0;
}
