import { useLayoutEffect } from "react";
import { sharedValue, useSharedValue } from "../kit/shared-value";

/**
 * How many screens now hold the notes of the page's bottom-left corner (the update card, the notes about the albums'
 * places) in their own layout, where they cover none of the screen's controls; while one does, the corner is empty.
 */
const hosts = sharedValue(0);

/** Marks the calling screen as holding the corner's notes for as long as it is on screen. */
export function useCornerHost(): void {
  useLayoutEffect(() => {
    hosts.set(hosts.get() + 1);
    return () => hosts.set(hosts.get() - 1);
  }, []);
}

/** Whether a screen on screen holds the corner's notes itself. */
export function useCornerHosted(): boolean {
  return useSharedValue(hosts) > 0;
}
