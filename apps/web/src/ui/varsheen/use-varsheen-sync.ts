import {
  checkVarsheenChanges,
  shouldCheckVarsheen,
  type VarsheenChanges,
  type VarsheenRun,
} from "@quilmora/application";
import { hasVarsheenChanges, linkVarsheenPhotos, refreshFromVarsheen, type Album } from "@quilmora/domain";
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from "react";
import { useServices } from "../app-context";
import type { OnVarsheenLinked } from "./use-varsheen-import";

export interface UseVarsheenSync {
  readonly changes: VarsheenChanges | null;
  check(): Promise<void>;
  dismiss(): void;
  readonly onLinked: OnVarsheenLinked;
}

/** A pure album edit applied to the host's newest album (the editor makes it an undo step). */
export type ApplyAlbumEdit = (edit: (album: Album) => Album) => void;

/**
 * Keeps a linked album in step with its partner album: compared once when the screen first sees it (at most every
 * 2 minutes per album), marks and notes applied at once, new picks waiting for the user.
 */
export function useVarsheenSync(album: Album | null | undefined, apply: ApplyAlbumEdit): UseVarsheenSync {
  const { varsheen, clock } = useServices();
  const [changes, setChanges] = useState<VarsheenChanges | null>(null);
  const latest = useRef({ album, apply });
  useLayoutEffect(() => {
    latest.current = { album, apply };
  });
  const seen = useRef(new Set<string>());

  const check = useCallback(async () => {
    const newest = latest.current.album;
    if (!newest?.varsheen) return;
    const now = clock.now();
    const read = await checkVarsheenChanges(varsheen, newest, now).catch(() => null);
    // A comparison that fails changes nothing and shows nothing.
    if (!read?.ok) return;
    // The user may have edited while the service answered: the comparison runs again on the newest album.
    const refresh = refreshFromVarsheen(latest.current.album ?? newest, read.photos, now);
    latest.current.apply((current) => refreshFromVarsheen(current, read.photos, now).album);
    setChanges(
      hasVarsheenChanges(refresh)
        ? {
            toAdd: refresh.toAdd.map((photo) => photo.id),
            unpicked: refresh.unpicked.length,
            repicked: refresh.repicked.length,
            comments: refresh.comments,
          }
        : null,
    );
  }, [varsheen, clock]);

  const albumId = album?.id;
  const linked = album?.varsheen !== undefined;
  useEffect(() => {
    if (!albumId || !linked || seen.current.has(albumId)) return;
    seen.current.add(albumId);
    if (latest.current.album && shouldCheckVarsheen(latest.current.album, clock.now())) void check();
  }, [albumId, linked, check, clock]);

  const onLinked = useCallback<OnVarsheenLinked>(
    (run, infos, photoIds) => {
      latest.current.apply((current) => {
        const pick = run.only ? (current.varsheen?.pick ?? run.pick) : run.pick;
        return linkVarsheenPhotos(
          current,
          { albumId: run.albumId, pick, ...(run.source ? { source: run.source } : {}) },
          infos,
          clock.now(),
          photoIds,
        );
      });
      if (!run.only) return;
      const linkedIds = new Set(infos.map((info) => info.photoId));
      setChanges((now) => {
        if (!now) return now;
        const next = { ...now, toAdd: now.toAdd.filter((id) => !linkedIds.has(id)) };
        return anyChange(next) ? next : null;
      });
    },
    [clock],
  );

  const dismiss = useCallback(() => setChanges(null), []);
  return { changes, check, dismiss, onLinked };
}

function anyChange(changes: VarsheenChanges): boolean {
  return changes.toAdd.length > 0 || changes.unpicked > 0 || changes.repicked > 0 || changes.comments > 0;
}

/** The run that fetches the photos the client picked since: the whole partner album, only those ids. */
export function newPicksRun(album: Album, changes: VarsheenChanges): VarsheenRun | null {
  const link = album.varsheen;
  if (!link || changes.toAdd.length === 0) return null;
  return { albumId: link.albumId, pick: "all", ...(link.source ? { source: link.source } : {}), only: changes.toAdd };
}
