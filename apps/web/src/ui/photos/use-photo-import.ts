import { addPhotos, photosLeftOut, type PickedPhoto } from "@quilmora/application";
import { countBucket, type Album, type PhotoRef } from "@quilmora/domain";
import { SAMPLE_PHOTOS } from "@quilmora/library";
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from "react";
import { useServices } from "../app-context";
import type { AlbumHold } from "../use-album";
import { IDLE_IMPORT, sampleFiles, startPhotoImport, type ImportState, type PhotoImportRun } from "./photo-import";

export type PhotoImportOutcome = Pick<PhotoImportRun, "photos" | "failed"> & {
  /** The screen no longer showed the album before the import ended: its photos went into the album directly. */
  readonly left?: true;
};

/** The album an import goes into, when the page or the screen may be left before the import ends. */
export interface PhotoImportAlbum {
  /** The open album, held while the import runs (`UseAlbum.hold`). */
  readonly hold: () => AlbumHold | null;
  /** Photos handed to `onImported` that it keeps out of the album until the import ends. */
  readonly gathered?: () => readonly PhotoRef[];
}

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
 * picked; the photos it gives back were not taken by the album and count as refused. With `album`, photos already
 * stored never wait outside the album when it is left: the page hidden or closed, or pending work saved, puts them
 * in before that save, and once the screen closes they go straight into the album, which stays open until the
 * import ends.
 */
export function usePhotoImport(
  onImported: (photos: PhotoRef[]) => readonly PhotoRef[] | void,
  album?: PhotoImportAlbum,
): UsePhotoImport {
  const services = useServices();
  const [state, setState] = useState<ImportState>(IDLE_IMPORT);
  const latest = useRef({ onImported, album });
  useLayoutEffect(() => {
    latest.current = { onImported, album };
  });
  // What each running import does when the screen closes.
  const [closing] = useState(() => new Set<() => void>());
  useEffect(() => () => closing.forEach((close) => close()), [closing]);

  const importFiles = useCallback(
    async (entries: readonly (File | PickedPhoto)[]): Promise<PhotoImportOutcome> => {
      if (entries.length === 0) return NOTHING_IMPORTED;
      setState({ running: true, done: 0, total: entries.length, errors: [] });
      const held = latest.current.album?.hold() ?? null;
      const gathered = latest.current.album?.gathered;
      let closed = false;
      /** How many of the gathered photos are in the album already. */
      let gatheredIn = 0;
      /** Saves on leaving still being written: the photos wait for them, and what waits is no loss. */
      let leaving = 0;
      const away = () => held !== null && (closed || !held.shown());
      const run = startPhotoImport(entries, {
        importPhoto: services.importPhoto,
        isUnsupportedPhoto: services.isUnsupportedPhoto,
        concurrency: services.importConcurrency,
        now: () => services.clock.now(),
        onBatch: (photos) => (held && away() ? addImported(held.mutate, photos) : latest.current.onImported(photos)),
        onProgress: (done, total) => setState((now) => ({ ...now, done, total })),
      });
      const handAll = () => {
        run.handOverNow();
        const all = gathered?.() ?? [];
        if (held && all.length > gatheredIn) addImported(held.mutate, all.slice(gatheredIn));
        gatheredIn = all.length;
      };
      const close = () => {
        closed = true;
        handAll();
      };
      closing.add(close);
      const stopWork = held?.addWork({
        hand: (saved) => {
          handAll();
          // Goes on a task after the save, once whoever saved has seen that nothing was left unsaved.
          leaving += 1;
          const over = saved.then(() => new Promise<void>((resolve) => setTimeout(resolve)));
          run.holdBack(over);
          void over.then(() => void (leaving -= 1));
        },
        unsaved: () => leaving === 0 && (run.holding() || (gathered?.().length ?? 0) > gatheredIn),
      });
      try {
        const result = await run.result;
        if (result.imported > 0) services.metrics.track("photos_added", { bucket: countBucket(result.imported) });
        setState({ running: false, done: result.done, total: result.total, errors: result.errors });
        const outcome = { photos: result.photos, failed: result.failed };
        return away() ? { ...outcome, left: true } : outcome;
      } finally {
        closing.delete(close);
        stopWork?.();
        held?.release();
      }
    },
    [services, closing],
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
