import { addPhotos, photosLeftOut, type PickedPhoto } from "@quilmora/application";
import { countBucket, type Album, type PhotoRef } from "@quilmora/domain";
import { SAMPLE_PHOTOS } from "@quilmora/library";
import { useCallback, useLayoutEffect, useRef, useState } from "react";
import { useServices } from "../app-context";
import { IDLE_IMPORT, runPhotoImport, sampleFiles, type ImportState, type PhotoImportRun } from "./photo-import";

export type PhotoImportOutcome = Pick<PhotoImportRun, "photos" | "failed">;

const NOTHING_IMPORTED: PhotoImportOutcome = { photos: [], failed: [] };

export interface UsePhotoImport {
  readonly state: ImportState;
  /** Resolves once the photos are handed over, with what the album now holds of these files. */
  importFiles(entries: readonly (File | PickedPhoto)[]): Promise<PhotoImportOutcome>;
  importSamples(): Promise<void>;
}

async function fetchBlob(url: string): Promise<Blob> {
  const reply = await fetch(url);
  if (!reply.ok) throw new Error(`${url}: ${reply.status}`);
  return reply.blob();
}

/**
 * Adds a batch of imported photos with one edit, which applies at once to the newest album, and gives back those
 * the album did not take because it was full.
 */
export function addImported(apply: (edit: (album: Album) => Album) => void, photos: readonly PhotoRef[]): PhotoRef[] {
  let leftOut: PhotoRef[] = [];
  apply((album) => {
    const next = addPhotos(album, photos);
    leftOut = photosLeftOut(next, photos);
    return next;
  });
  return leftOut;
}

/**
 * Imports many photos at once and hands the finished ones to `onImported` in batches, in the order they were
 * picked; the photos it gives back were not taken by the album and count as refused.
 */
export function usePhotoImport(onImported: (photos: PhotoRef[]) => readonly PhotoRef[] | void): UsePhotoImport {
  const services = useServices();
  const [state, setState] = useState<ImportState>(IDLE_IMPORT);
  const latest = useRef(onImported);
  useLayoutEffect(() => {
    latest.current = onImported;
  });

  const importFiles = useCallback(
    async (entries: readonly (File | PickedPhoto)[]) => {
      if (entries.length === 0) return NOTHING_IMPORTED;
      setState({ running: true, done: 0, total: entries.length, errors: [] });
      const result = await runPhotoImport(entries, {
        importPhoto: services.importPhoto,
        isUnsupportedPhoto: services.isUnsupportedPhoto,
        concurrency: services.importConcurrency,
        now: () => services.clock.now(),
        onBatch: (photos) => latest.current(photos),
        onProgress: (done, total) => setState((now) => ({ ...now, done, total })),
      });
      if (result.imported > 0) services.metrics.track("photos_added", { bucket: countBucket(result.imported) });
      setState({ running: false, done: result.done, total: result.total, errors: result.errors });
      return { photos: result.photos, failed: result.failed };
    },
    [services],
  );

  const importSamples = useCallback(async () => {
    setState({ running: true, done: 0, total: SAMPLE_PHOTOS.length, errors: [] });
    try {
      await importFiles(await sampleFiles(SAMPLE_PHOTOS, fetchBlob));
    } finally {
      setState((now) => (now.running && now.done === 0 ? IDLE_IMPORT : now));
    }
  }, [importFiles]);

  return { state, importFiles, importSamples };
}
