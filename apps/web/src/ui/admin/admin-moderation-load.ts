import { useEffect, useState } from "react";

/**
 * The answer of `load`, or undefined until the current `load` answers. Callers pass a memoised function and make
 * a new one to read again; an answer to an older function is dropped. `load` must not reject.
 */
export function useLoaded<T>(load: () => Promise<T>): T | undefined {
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
 * A console image behind a temporary object address: undefined while loading, null when it could not be loaded
 * or `load` is null. The address is released when the image is replaced or the caller goes away, even when it
 * arrives after that.
 */
export function useObjectUrl(load: (() => Promise<string | null>) | null): string | null | undefined {
  const [answer, setAnswer] = useState<{ readonly load: () => Promise<string | null>; readonly url: string | null }>();
  useEffect(() => {
    if (!load) return;
    let live = true;
    let held: string | null = null;
    load().then(
      (url) => {
        if (!live) {
          if (url) URL.revokeObjectURL(url);
          return;
        }
        held = url;
        setAnswer({ load, url });
      },
      () => {
        if (live) setAnswer({ load, url: null });
      },
    );
    return () => {
      live = false;
      if (held) URL.revokeObjectURL(held);
    };
  }, [load]);
  if (!load) return null;
  return answer?.load === load ? answer.url : undefined;
}
