import { useEffect, useRef, useState } from "react";

/**
 * Focuses the returned element when the dialog opens and gives the focus back to the element that had it before,
 * if that is still on the page. The opener is read at the first drawing, before any effect has moved the focus.
 */
export function useDialogFocus<T extends HTMLElement>() {
  const [opener] = useState(() => (document.activeElement instanceof HTMLElement ? document.activeElement : null));
  const target = useRef<T>(null);
  useEffect(() => {
    target.current?.focus({ preventScroll: true });
    return () => {
      if (opener?.isConnected) opener.focus({ preventScroll: true });
    };
  }, [opener]);
  return target;
}
