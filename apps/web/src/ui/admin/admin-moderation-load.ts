import { useEffect, useState } from "react";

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
