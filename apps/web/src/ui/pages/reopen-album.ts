// The jump to the album edited last: at most once per page load, and never after the page was opened elsewhere.

export interface ReopenInput {
  readonly enabled: boolean;
  readonly lastId: string | null;
  /** Album ids on this machine. */
  readonly existingIds: readonly string[];
  readonly alreadyChecked: boolean;
}

/** Set once per page load and never cleared while the page lives. */
let checked = false;

export function albumToReopen({ enabled, lastId, existingIds, alreadyChecked }: ReopenInput): string | null {
  if (alreadyChecked || !enabled || !lastId) return null;
  return existingIds.includes(lastId) ? lastId : null;
}

/** False on the first call of a page load, true on every later one, whether or not anything was reopened. */
export function takeReopenCheck(): boolean {
  const before = checked;
  checked = true;
  return before;
}

const LIST_PATHS = new Set(["/", "/album", "/album/"]);

/** Called once at page start: a page opened straight onto another screen never jumps later. */
export function noteStartPath(path: string): void {
  if (!LIST_PATHS.has(path)) checked = true;
}
