import { sharedValue, useSharedValue } from "../kit/shared-value";

/** The window's session storage key of the version the user chose "Để sau" for. */
export const UPDATE_LATER_KEY = "qmr.updateLater";

const dismissed = sharedValue<string | null>(readStored());

function readStored(): string | null {
  try {
    return globalThis.sessionStorage?.getItem(UPDATE_LATER_KEY) ?? null;
  } catch {
    return null;
  }
}

/** Remembers the dismissed version for this window (a reload keeps it); without session storage, for this page. */
export function setUpdateDismissed(version: string | null): void {
  try {
    if (version === null) globalThis.sessionStorage?.removeItem(UPDATE_LATER_KEY);
    else globalThis.sessionStorage?.setItem(UPDATE_LATER_KEY, version);
  } catch {
    // Memory holds it for this page load.
  }
  dismissed.set(version);
}

export function useUpdateDismissed(): string | null {
  return useSharedValue(dismissed);
}

/** Tests only: the state a fresh page load would find. */
export function reloadUpdateDismissed(): void {
  dismissed.set(readStored());
}
