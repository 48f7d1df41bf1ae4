import { useEffect, useRef, useState } from "react";
import { focusBack } from "../../kit/focus-trap";

/**
 * Focuses the returned element when the dialog opens and gives the focus back to the element that had it before,
 * or to the one that took its place (`focusBack`). The opener is read at the first drawing, before any effect has
 * moved the focus.
 */
export function useDialogFocus<T extends HTMLElement>() {
  const [opener] = useState(() => (document.activeElement instanceof HTMLElement ? document.activeElement : null));
  const target = useRef<T>(null);
  useEffect(() => {
    target.current?.focus({ preventScroll: true });
    return () => focusBack(opener);
  }, [opener]);
  return target;
}
