import { useEffect, useState } from "react";

/**
 * A read that gives undefined while it loads and null when it failed. `key` names everything the read depends on:
 * a new key starts a new read, and an answer for an older key is never shown.
 */
export function useLoaded<T>(key: string, load: () => Promise<T | null>): T | null | undefined {
  const [state, setState] = useState<{ readonly key: string; readonly value: T | null } | null>(null);
  useEffect(() => {
    let live = true;
    load().then(
      (value) => {
        if (live) setState({ key, value });
      },
      () => {
        if (live) setState({ key, value: null });
      },
    );
    return () => {
      live = false;
    };
    // The key stands for the read's inputs.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [key]);
  return state && state.key === key ? state.value : undefined;
}
