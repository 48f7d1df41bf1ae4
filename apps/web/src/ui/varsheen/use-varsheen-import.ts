import {
  importFromVarsheen,
  type PartnerOrigin,
  type VarsheenBatchOutcome,
  type VarsheenImportProgress,
  type VarsheenImportResult,
  type VarsheenRun,
} from "@quilmora/application";
import type { VarsheenPhotoInfo } from "@quilmora/domain";
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from "react";
import { useServices } from "../app-context";

export interface VarsheenRunResult {
  readonly run: VarsheenRun;
  readonly r: VarsheenImportResult;
}

export interface UseVarsheenImport {
  readonly progress: VarsheenImportProgress | null;
  readonly result: VarsheenRunResult | null;
  start(run: VarsheenRun): Promise<VarsheenImportResult>;
  stop(): void;
  dismiss(): void;
}

const LISTING: VarsheenImportProgress = { phase: "list", done: 0, total: 0, failed: 0 };

/** Receives the run, the partner facts of its photos and the album photos its batches gave, after a run that got any. */
export type OnVarsheenLinked = (
  run: VarsheenRun,
  infos: readonly VarsheenPhotoInfo[],
  photoIds: readonly string[] | undefined,
) => void;

/** The partner download a run makes, as the album's import record keeps it for fetching files again. */
export const originOf = (run: VarsheenRun): PartnerOrigin => ({
  albumId: run.albumId,
  pick: run.pick,
  ...(run.source ? { source: run.source } : {}),
});

/**
 * Brings a partner album's photos in through the host's ordinary import. Each start replaces a run still going;
 * leaving the host screen stops the run.
 */
export function useVarsheenImport(
  importFiles: (files: readonly File[], options: { from: PartnerOrigin }) => Promise<VarsheenBatchOutcome | void>,
  onLinked: OnVarsheenLinked,
): UseVarsheenImport {
  const { varsheen, varsheenDownloader } = useServices();
  const [progress, setProgress] = useState<VarsheenImportProgress | null>(null);
  const [result, setResult] = useState<VarsheenRunResult | null>(null);
  const current = useRef<AbortController | null>(null);
  const latest = useRef({ importFiles, onLinked });
  useLayoutEffect(() => {
    latest.current = { importFiles, onLinked };
  });

  useEffect(() => () => current.current?.abort(), []);

  const start = useCallback(
    async (run: VarsheenRun) => {
      current.current?.abort();
      const stop = new AbortController();
      current.current = stop;
      setResult(null);
      setProgress(LISTING);
      const r = await importFromVarsheen(
        {
          gateway: varsheen,
          downloader: varsheenDownloader,
          accept: (files) => latest.current.importFiles(files, { from: originOf(run) }),
          onBatchError: (error) => console.error("[varsheen] nhập nhóm ảnh", error),
        },
        run.albumId,
        run.pick,
        {
          signal: stop.signal,
          onProgress: (next) => {
            if (current.current === stop) setProgress(next);
          },
          ...(run.only ? { only: new Set(run.only) } : {}),
        },
      );
      // Photos of a replaced run are in the album all the same, so they are linked too.
      if (r.ok && r.downloaded > 0) latest.current.onLinked(run, r.infos, r.photoIds);
      if (current.current !== stop) return r;
      current.current = null;
      setProgress(null);
      setResult({ run, r });
      return r;
    },
    [varsheen, varsheenDownloader],
  );

  const stop = useCallback(() => current.current?.abort(), []);
  const dismiss = useCallback(() => setResult(null), []);
  return { progress, result, start, stop, dismiss };
}
