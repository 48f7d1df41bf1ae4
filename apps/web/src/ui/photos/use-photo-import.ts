import {
  addPhotosBefore,
  importBegun,
  importEnded,
  type ImportLeftovers,
  type PickedPhoto,
} from "@quilmora/application";
import { countBucket, type PhotoRef } from "@quilmora/domain";
import { SAMPLE_PHOTOS } from "@quilmora/library";
import { useCallback, useLayoutEffect, useRef, useState } from "react";
import { useServices } from "../app-context";
import type { AlbumHold } from "../use-album";
import {
  IDLE_IMPORT,
  sampleFiles,
  startPhotoImport,
  type ImportState,
  type JoinOutcome,
  type PhotoImportRun,
} from "./photo-import";

export type PhotoImportOutcome = Pick<PhotoImportRun, "photos" | "failed"> & {
  /** The screen no longer showed the album when the import ended. */
  readonly left?: true;
};

const NOTHING_IMPORTED: PhotoImportOutcome = { photos: [], failed: [] };

/** The imports running on this page, by id: an import recorded as running that is not here ended with its page. */
const runningHere = new Set<string>();
export const importsRunningHere: ReadonlySet<string> = runningHere;

export interface UsePhotoImport {
  readonly state: ImportState;
  /** Resolves once the import has ended, with what the album now holds of these files. */
  importFiles(entries: readonly (File | PickedPhoto)[]): Promise<PhotoImportOutcome>;
  importSamples(): Promise<void>;
}

async function fetchBlob(url: string): Promise<Blob> {
  const reply = await fetch(url);
  if (!reply.ok) throw new Error(`${url}: ${reply.status}`);
  return reply.blob();
}

/** Puts a photo that is done into the held album among the import's photos picked after it. */
export function joinPhoto(held: AlbumHold, photo: PhotoRef, before: readonly string[]): JoinOutcome {
  const holds = () => held.latest().photos.some((candidate) => candidate.id === photo.id);
  if (holds()) return "held";
  held.arrive((album) => addPhotosBefore(album, [photo], before));
  if (holds()) return "added";
  // A deleted album takes nothing, and nothing is refused for it.
  return held.gone.aborted ? "held" : "full";
}

/**
 * Imports many photos at once into the album `hold` gives. Each photo joins the album as soon as it is done, in
 * pick order among the import's photos, as an album edit like any other (no undo step of its own), saved by the
 * album's own saves; the album stays open until the import ends, whatever screen is shown meanwhile, and its card
 * in the album list shows the import. A departure (a close, a reload, a restart, which save all pending work
 * first) starts no further file and goes once the files running have joined; the files it never started are kept
 * with the album, which tells of them the next time it is shown.
 */
export function usePhotoImport(hold: () => AlbumHold | null): UsePhotoImport {
  const services = useServices();
  const [state, setState] = useState<ImportState>(IDLE_IMPORT);
  const latest = useRef(hold);
  useLayoutEffect(() => {
    latest.current = hold;
  });

  const importFiles = useCallback(
    async (entries: readonly (File | PickedPhoto)[]): Promise<PhotoImportOutcome> => {
      if (entries.length === 0) return NOTHING_IMPORTED;
      const held = latest.current();
      if (!held) return NOTHING_IMPORTED;
      const { importLeftovers, pendingWork } = services;
      const record = (change: (leftovers: ImportLeftovers) => ImportLeftovers) =>
        importLeftovers.write(held.userId, held.albumId, change(importLeftovers.read(held.userId, held.albumId)));
      const id = services.id();
      const names = entries.map((entry) => (entry instanceof File ? entry : entry.file).name);
      record((leftovers) => importBegun(leftovers, { id, names }));
      runningHere.add(id);
      setState({ running: true, done: 0, total: entries.length, errors: [] });
      held.showImport({ done: 0, total: entries.length });
      const run = startPhotoImport(entries, {
        importPhoto: services.importPhoto,
        isUnsupportedPhoto: services.isUnsupportedPhoto,
        concurrency: services.importConcurrency,
        join: (photo, before) => joinPhoto(held, photo, before),
        onProgress: (done, total) => {
          setState((now) => ({ ...now, done, total }));
          held.showImport({ done, total });
        },
        signal: held.gone,
      });
      let ended = false;
      const finished = run.result.then((result) => {
        ended = true;
        runningHere.delete(id);
        if (!held.gone.aborted) record((leftovers) => importEnded(leftovers, id, result.notImported));
        return result;
      });
      // A departure saves all pending work first: the import then starts no further file, and its running files
      // join the album before the save that follows.
      const stopWork = pendingWork.register({
        flush: async () => {
          await run.stop();
          await finished;
        },
        hasUnsaved: () => !ended,
      });
      try {
        const result = await finished;
        if (result.imported > 0) services.metrics.track("photos_added", { bucket: countBucket(result.imported) });
        setState({ running: false, done: result.done, total: result.total, errors: result.errors });
        const outcome = { photos: result.photos, failed: result.failed };
        return held.shown() ? outcome : { ...outcome, left: true };
      } finally {
        stopWork();
        held.release();
      }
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
