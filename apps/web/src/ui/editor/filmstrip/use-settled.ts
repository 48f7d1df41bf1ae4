import { useEffect, useState } from "react";

/** Thumbnails follow a changing spread a moment later, so a drag on the stage does not redraw them on every move. */
export const SETTLE_MS = 250;

/** `value`, held until it has stopped changing for `ms`; the first value is taken at once. */
export function useSettled<T>(value: T, ms = SETTLE_MS): T {
  const [settled, setSettled] = useState(value);
  useEffect(() => {
    if (Object.is(value, settled)) return;
    const timer = setTimeout(() => setSettled(value), ms);
    return () => clearTimeout(timer);
  }, [value, settled, ms]);
  return settled;
}

/** The album's page size and variables, kept as one object while those stay the same. */
export function useDrawingAlbum<A extends { readonly spec: unknown; readonly vars?: unknown }>(
  album: A | null | undefined,
): A | null {
  const [kept, setKept] = useState(album ?? null);
  const next = album ?? null;
  if (kept === next || (kept && next && kept.spec === next.spec && kept.vars === next.vars)) return kept;
  setKept(next);
  return next;
}
