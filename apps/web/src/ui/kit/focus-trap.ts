const FOCUSABLE = [
  "a[href]",
  "button:not([disabled])",
  'input:not([disabled]):not([type="hidden"])',
  "select:not([disabled])",
  "textarea:not([disabled])",
  '[tabindex]:not([tabindex="-1"])',
].join(",");

/** The dialog's focusable elements in document order, without hidden ones (no layout box). */
export function focusableIn(box: HTMLElement): HTMLElement[] {
  return [...box.querySelectorAll<HTMLElement>(FOCUSABLE)].filter((element) => element.getClientRects().length > 0);
}

/** Keeps Tab inside the box; returns true when it handled the key. */
export function trapTab(box: HTMLElement, event: Pick<KeyboardEvent, "key" | "shiftKey" | "preventDefault">): boolean {
  if (event.key !== "Tab") return false;
  const items = focusableIn(box);
  const active = document.activeElement;
  if (items.length === 0) {
    event.preventDefault();
    box.focus({ preventScroll: true });
    return true;
  }
  const first = items[0]!;
  const last = items[items.length - 1]!;
  if (event.shiftKey && (active === first || active === box)) {
    event.preventDefault();
    last.focus();
    return true;
  }
  if (!event.shiftKey && active === last) {
    event.preventDefault();
    first.focus();
    return true;
  }
  return false;
}

/**
 * Gives the focus back to the element that had it before a dialog opened. One that has left the page meanwhile
 * hands it to the element that took its place under the same id (a field that turned back into its button).
 */
export function focusBack(opener: HTMLElement | null): void {
  const target = opener?.isConnected ? opener : opener?.id ? document.getElementById(opener.id) : null;
  target?.focus({ preventScroll: true });
}
