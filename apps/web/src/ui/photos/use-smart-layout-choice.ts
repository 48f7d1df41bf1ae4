import { parseSmartLayoutChoice, SMART_LAYOUT_KEY } from "@quilmora/application";
import type { SmartLayoutChoice } from "@quilmora/application";
import { useCallback, useState } from "react";

type ChoiceStorage = Pick<Storage, "getItem" | "setItem">;

/** The page's local storage; null when the browser blocks it (reading the property itself may throw). */
function localStore(): ChoiceStorage | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

function readChoice(): SmartLayoutChoice {
  try {
    return parseSmartLayoutChoice(localStore()?.getItem(SMART_LAYOUT_KEY) ?? null);
  } catch {
    return parseSmartLayoutChoice(null);
  }
}

/**
 * The automatic layout's three switches: read once when the page opens; a save holds at once and is written to
 * storage, whose refusal (private browsing, a full disk) only means the choice lasts for this page.
 */
export function useSmartLayoutChoice(): { choice: SmartLayoutChoice; save: (next: SmartLayoutChoice) => void } {
  const [choice, setChoice] = useState(readChoice);
  const save = useCallback((next: SmartLayoutChoice) => {
    setChoice(next);
    try {
      localStore()?.setItem(SMART_LAYOUT_KEY, JSON.stringify(next));
    } catch {
      // Kept for this page only.
    }
  }, []);
  return { choice, save };
}
