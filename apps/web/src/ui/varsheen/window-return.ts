import { useEffect, useLayoutEffect, useRef } from "react";

/**
 * Calls `onReturn` when the user comes back to the window (focus, or the page turning visible) while `active`.
 * A connect finished in another window leaves no other trace in this one.
 */
export function useOnWindowReturn(active: boolean, onReturn: () => void): void {
  const latest = useRef(onReturn);
  useLayoutEffect(() => {
    latest.current = onReturn;
  });
  useEffect(() => {
    if (!active) return;
    const run = () => {
      if (document.visibilityState !== "hidden") latest.current();
    };
    globalThis.addEventListener("focus", run);
    document.addEventListener("visibilitychange", run);
    return () => {
      globalThis.removeEventListener("focus", run);
      document.removeEventListener("visibilitychange", run);
    };
  }, [active]);
}
