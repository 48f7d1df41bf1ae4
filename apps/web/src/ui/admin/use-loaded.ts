import { useEffect, useMemo, useState } from "react";

/**
 * The answer of `load`, or undefined until the current `load` answers. Callers pass a memoised function and make
 * a new one to read again; an answer to an older function is dropped. `load` must not reject.
 */
export function useAnswer<T>(load: () => Promise<T>): T | undefined {
  const [answer, setAnswer] = useState<{ readonly load: () => Promise<T>; readonly value: T } | null>(null);
  useEffect(() => {
    let live = true;
    void load().then((value) => {
      if (live) setAnswer({ load, value });
    });
    return () => {
      live = false;
    };
  }, [load]);
  return answer?.load === load ? answer.value : undefined;
}

/**
 * A read that gives undefined while it loads and null when it failed. `key` names everything the read depends on:
 * a new key starts a new read, and an answer for an older key is never shown.
 */
export function useLoaded<T>(key: string, load: () => Promise<T | null>): T | null | undefined {
  // The key stands for the read's inputs.
  // eslint-disable-next-line react-hooks/exhaustive-deps
  const read = useMemo(() => () => load().catch(() => null), [key]);
  return useAnswer(read);
}
