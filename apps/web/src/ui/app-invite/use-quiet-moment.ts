import { useEffect, useState } from "react";

/** What keeps the screen busy: modals, open dialogs, overlays, the guided tour and popups. */
const BUSY = '[aria-modal="true"], dialog[open], .overlay, .tour-root, [data-popup]';
const LOOK_AGAIN_MS = 3_000;
const MAX_LOOKS = 40;

function quietNow(): boolean {
  return document.visibilityState !== "hidden" && document.querySelector(BUSY) === null;
}

/**
 * True once `delayMs` have passed since `active` turned on and nothing busy is on screen; while something is, it
 * looks again every 3 s and gives up after 40 looks in all. Turning `active` off cancels and resets it.
 */
export function useQuietMoment(active: boolean, delayMs: number): boolean {
  const [quiet, setQuiet] = useState(false);

  useEffect(() => {
    if (!active) return;
    let looks = 0;
    let timer: ReturnType<typeof setTimeout>;
    const look = () => {
      looks += 1;
      if (quietNow()) setQuiet(true);
      else if (looks < MAX_LOOKS) timer = setTimeout(look, LOOK_AGAIN_MS);
    };
    timer = setTimeout(look, delayMs);
    return () => {
      clearTimeout(timer);
      setQuiet(false);
    };
  }, [active, delayMs]);

  return active && quiet;
}
