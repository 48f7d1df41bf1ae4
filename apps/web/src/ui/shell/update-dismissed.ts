import { useSyncExternalStore } from "react";

/** The window's session storage key of the version the user chose "Để sau" for. */
export const UPDATE_LATER_KEY = "qmr.updateLater";

const listeners = new Set<() => void>();
let dismissed: string | null = readStored();

function readStored(): string | null {
  try {
    return globalThis.sessionStorage?.getItem(UPDATE_LATER_KEY) ?? null;
  } catch {
    return null;
  }
}

/** Remembers the dismissed version for this window (a reload keeps it); without session storage, for this page. */
export function setUpdateDismissed(version: string | null): void {
  dismissed = version;
  try {
    if (version === null) globalThis.sessionStorage?.removeItem(UPDATE_LATER_KEY);
    else globalThis.sessionStorage?.setItem(UPDATE_LATER_KEY, version);
  } catch {
    // Memory holds it for this page load.
  }
  for (const listener of listeners) listener();
}

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

export function useUpdateDismissed(): string | null {
  return useSyncExternalStore(subscribe, () => dismissed);
}

/** Tests only: the state a fresh page load would find. */
export function reloadUpdateDismissed(): void {
  dismissed = readStored();
}
