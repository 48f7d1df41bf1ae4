import type { PartnerOrigin, VarsheenBatchOutcome, VarsheenImportResult, VarsheenRun } from "@quilmora/application";
import type { Album, VarsheenPick, VarsheenSource } from "@quilmora/domain";
import { useEffect, useLayoutEffect, useRef, type ReactNode } from "react";
import { useLocation, useNavigate } from "react-router";
import { PartnerLeftoversNote } from "../photos/import-leftovers-note";
import { useImportLeftovers } from "../photos/use-import-leftovers";
import { VarsheenImportStatus } from "./import-status";
import { VarsheenSyncNote } from "./photo-marks";
import { useVarsheenImport } from "./use-varsheen-import";
import { newPicksRun, useVarsheenSync, type ApplyAlbumEdit } from "./use-varsheen-sync";

/** The query keys with which the new-album page (or a connect) hands an import to the photos page. */
const ARRIVAL_KEYS = ["varsheen", "lay", "nguon", "dan"] as const;

export interface VarsheenArrival {
  readonly run: VarsheenRun;
  /** Lay the album out once the import is complete. */
  readonly autoLayout: boolean;
}

export function readArrival(search: string): VarsheenArrival | null {
  const query = new URLSearchParams(search);
  const albumId = query.get("varsheen");
  if (!albumId) return null;
  const pick: VarsheenPick = query.get("lay") === "all" ? "all" : "liked";
  const nguon = query.get("nguon");
  const source: VarsheenSource | undefined = nguon === "google_drive" || nguon === "tunnel" ? nguon : undefined;
  return { run: { albumId, pick, ...(source ? { source } : {}) }, autoLayout: query.get("dan") === "1" };
}

/** What an arrival's automatic layout does once its download ends: lay out, or leave it to the user. */
export type ArrivalLayout = "run" | "skip";

/**
 * Nothing when no layout was asked for or nothing came in. Only a whole download is laid out: a stop, a failure
 * or a photo without address leaves the user to decide.
 */
export function arrivalLayout(arrival: VarsheenArrival, r: VarsheenImportResult): ArrivalLayout | null {
  if (!arrival.autoLayout || !r.ok || r.downloaded === 0) return null;
  return r.cancelled || r.failed.length > 0 || r.unreachable.length > 0 ? "skip" : "run";
}

export interface VarsheenHostProps {
  readonly album: Album;
  readonly apply: ApplyAlbumEdit;
  /** The host's ordinary import: content already in the album is found, not doubled. */
  readonly importFiles: (files: readonly File[], options: { from: PartnerOrigin }) => Promise<VarsheenBatchOutcome>;
  /** The photos page: imports once from the address keys, and hears whether to lay out once it ends. */
  readonly onArrival?: (layout: ArrivalLayout) => void;
  /** Hears whether a partner download is under way. */
  readonly onDownloading?: (downloading: boolean) => void;
  /** Shown between the download status and the sync note. */
  readonly children?: ReactNode;
}

/** The import and sync notes of a screen that shows an album's photos (the photos page, the editor's tray). */
export function VarsheenHostNotes({
  album,
  apply,
  importFiles,
  onArrival,
  onDownloading,
  children,
}: VarsheenHostProps) {
  const sync = useVarsheenSync(album, apply);
  const imports = useVarsheenImport(importFiles, sync.onLinked);
  const leftovers = useImportLeftovers(album.id);
  const location = useLocation();
  const navigate = useNavigate();
  const arrived = useRef(false);
  const listeners = useRef({ onArrival, onDownloading });
  useLayoutEffect(() => {
    listeners.current = { onArrival, onDownloading };
  });
  const { start } = imports;
  const downloading = imports.progress !== null;

  useEffect(() => {
    listeners.current.onDownloading?.(downloading);
  }, [downloading]);

  useEffect(() => {
    if (!listeners.current.onArrival || arrived.current) return;
    const arrival = readArrival(location.search);
    if (!arrival) return;
    arrived.current = true;
    // The keys leave the address first, so that a reload does not import again.
    const rest = new URLSearchParams(location.search);
    for (const key of ARRIVAL_KEYS) rest.delete(key);
    const query = rest.toString();
    void navigate({ pathname: location.pathname, search: query ? `?${query}` : "" }, { replace: true });
    void start(arrival.run).then((r) => {
      const layout = arrivalLayout(arrival, r);
      if (layout) listeners.current.onArrival?.(layout);
    });
  }, [location, navigate, start]);

  const addNew = () => {
    const run = sync.changes ? newPicksRun(album, sync.changes) : null;
    if (run) void start(run);
  };

  return (
    <>
      <VarsheenImportStatus
        progress={imports.progress}
        result={imports.result}
        onStop={imports.stop}
        onRun={(run) => void start(run)}
        onDismiss={imports.dismiss}
      />
      {leftovers.partnerMissing.map(({ from, files }) => (
        <PartnerLeftoversNote
          key={from.albumId}
          files={files}
          busy={downloading}
          onFetchAgain={() => void start({ albumId: from.albumId, pick: from.pick, source: from.source })}
          onClose={() => leftovers.dismissMissing(from.albumId)}
        />
      ))}
      {children}
      <VarsheenSyncNote changes={sync.changes} busy={downloading} onAdd={addNew} onClose={sync.dismiss} />
    </>
  );
}

/** The photos page of a new album made from a partner album, with the keys that start its import. */
export function partnerPhotosPath(
  albumId: string,
  partner: { readonly id: string; readonly source: VarsheenSource },
  pick: VarsheenPick,
  autoLayout: boolean,
): string {
  const query = new URLSearchParams({ varsheen: partner.id, lay: pick });
  if (partner.source === "google_drive" || partner.source === "tunnel") query.set("nguon", partner.source);
  if (autoLayout) query.set("dan", "1");
  return `/album/${albumId}/anh?${query.toString()}`;
}
