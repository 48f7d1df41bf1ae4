import { useLayoutEffect, useSyncExternalStore } from "react";

/**
 * How many screens now hold the notes of the page's bottom-left corner (the update card, the notes about the albums'
 * places) in their own layout, where they cover none of the screen's controls; while one does, the corner is empty.
 */
const hosts = {
  count: 0,
  listeners: new Set<() => void>(),
  subscribe(listener: () => void) {
    hosts.listeners.add(listener);
    return () => void hosts.listeners.delete(listener);
  },
  change(by: number) {
    hosts.count += by;
    for (const listener of hosts.listeners) listener();
  },
};

/** Marks the calling screen as holding the corner's notes for as long as it is on screen. */
export function useCornerHost(): void {
  useLayoutEffect(() => {
    hosts.change(1);
    return () => hosts.change(-1);
  }, []);
}

/** Whether a screen on screen holds the corner's notes itself. */
export function useCornerHosted(): boolean {
  return useSyncExternalStore(hosts.subscribe, () => hosts.count > 0);
}
