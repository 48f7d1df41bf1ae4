import { takeSnapshot, type OriginalsStatus } from "@quilmora/application";
import { usedPhotoIds, type Album } from "@quilmora/domain";
import { useCallback, useEffect, useMemo, useState } from "react";
import { useServices } from "../app-context";

export interface UseOriginals {
  /** Null while unknown, inactive, or when the check failed. */
  readonly status: OriginalsStatus | null;
  /** The photos' names for `status.missing`, in its order. */
  readonly missingNames: readonly string[];
  /** Inside the user's click: asks to read the originals again, then checks again. */
  allow(): Promise<void>;
  /** Counts the checks asked for by `allow`, so other checks of the same originals can follow. */
  readonly revision: number;
  /** Keeps the album as it is before a print, in the background. */
  beforePrint(album: Album): void;
}

/** Whether the originals of the photos the album uses can be read for print. */
export function useOriginals(album: Album | null | undefined, active: boolean): UseOriginals {
  const { originals, dataSafety } = useServices();
  const [checked, setChecked] = useState<{ key: string; status: OriginalsStatus } | null>(null);
  const [serial, setSerial] = useState(0);
  // One joined key, so a save that changes nothing else does not check again.
  const key = album ? [...usedPhotoIds(album)].sort().join("\n") : "";
  const ids = useMemo(() => (key ? key.split("\n") : []), [key]);

  useEffect(() => {
    if (!active || ids.length === 0) return;
    let live = true;
    originals.check(ids).then(
      (next) => live && setChecked({ key, status: next }),
      (error: unknown) => {
        console.error("[ảnh gốc]", error);
        if (live) setChecked(null);
      },
    );
    return () => {
      live = false;
    };
  }, [originals, ids, key, active, serial]);
  // An answer for another list of photos, or while inactive, is no answer.
  const status = active && checked?.key === key ? checked.status : null;

  const allow = useCallback(async () => {
    try {
      await originals.regrant(ids);
    } finally {
      setSerial((value) => value + 1);
    }
  }, [originals, ids]);

  const beforePrint = useCallback(
    (current: Album) => {
      takeSnapshot(dataSafety.snapshots, current, "export", dataSafety.snapshotDeps).catch((error: unknown) =>
        console.error("[lịch sử album]", error),
      );
    },
    [dataSafety],
  );

  const names = useMemo(() => new Map(album?.photos.map((photo) => [photo.id, photo.name]) ?? []), [album?.photos]);
  const missingNames = useMemo(() => status?.missing.map((id) => names.get(id) ?? id) ?? [], [status, names]);

  return { status, missingNames, allow, beforePrint, revision: serial };
}
