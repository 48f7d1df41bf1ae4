/** Local storage key holding "1" once the editor's guide has been closed. */
export const TOUR_SEEN_KEY = "qmr.tour.editor.v1";

type FlagStorage = Pick<Storage, "getItem" | "setItem">;

/** The page's local storage; reading the property itself throws where the browser blocks it. */
function pageStorage(): FlagStorage | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

/** Storage that cannot be read counts as seen, so a guide that could never be dismissed for good never opens. */
export function tourSeen(storage: () => FlagStorage | null = pageStorage): boolean {
  try {
    const store = storage();
    return store === null || store.getItem(TOUR_SEEN_KEY) === "1";
  } catch {
    return true;
  }
}

export function markTourSeen(storage: () => FlagStorage | null = pageStorage): void {
  try {
    storage()?.setItem(TOUR_SEEN_KEY, "1");
  } catch {
    // The guide then shows again next time; nothing else depends on the flag.
  }
}
