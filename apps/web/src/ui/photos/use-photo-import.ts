import {
  addPhotosBefore,
  type PartnerOrigin,
  type PickedFile,
  type PickedPhoto,
  type Refusal,
} from "@quilmora/application";
import { countBucket, MAX_PHOTOS, type PhotoRef } from "@quilmora/domain";
import { SAMPLE_PHOTOS } from "@quilmora/library";
import { useCallback, useLayoutEffect, useRef, useState } from "react";
import { useServices } from "../app-context";
import type { AlbumHold } from "../use-album";
import {
  IDLE_IMPORT,
  sampleFiles,
  startPhotoImport,
  type ImportFailure,
  type ImportState,
  type JoinOutcome,
  type PhotoImportRun,
} from "./photo-import";

export type PhotoImportOutcome = Pick<PhotoImportRun, "photos" | "failed" | "notImported"> & {
  /** The screen no longer showed the album when the import ended. */
  readonly left?: true;
};

const NOTHING_IMPORTED: PhotoImportOutcome = { photos: [], failed: [], notImported: [] };

export interface ImportOptions {
  /** The partner download the files came from, which fetches them again if they are left out. */
  readonly from?: PartnerOrigin;
}

export interface UsePhotoImport {
  readonly state: ImportState;
  /** Resolves once the import has ended, with what the album now holds of these files. */
  importFiles(entries: readonly (File | PickedPhoto)[], options?: ImportOptions): Promise<PhotoImportOutcome>;
  importSamples(): Promise<void>;
}

async function fetchBlob(url: string): Promise<Blob> {
  const reply = await fetch(url);
  if (!reply.ok) throw new Error(`${url}: ${reply.status}`);
  return reply.blob();
}

/**
 * Puts a photo that is done into the held album among the import's photos picked after it, leaving the album at
 * least `keep` free places (for files picked before it that are still running).
 */
export function joinPhoto(held: AlbumHold, photo: PhotoRef, before: readonly string[], keep = 0): JoinOutcome {
  const holds = () => held.latest().photos.some((candidate) => candidate.id === photo.id);
  if (holds()) return "held";
  if (MAX_PHOTOS - held.latest().photos.length > keep) {
    held.arrive((album) => addPhotosBefore(album, [photo], before));
    if (holds()) return "added";
  }
  // A deleted album takes nothing, and nothing is refused for it.
  return held.gone.aborted ? "held" : "full";
}

const pickedFile = (entry: File | PickedPhoto): PickedFile => {
  const file = entry instanceof File ? entry : entry.file;
  return { name: file.name, size: file.size, modified: file.lastModified };
};

const refusalOf = ({ error, albumFull }: ImportFailure): Refusal => ({
  code: error.code,
  detail: error.detail,
  ...(albumFull ? { albumFull } : {}),
});

/**
 * Imports many photos at once into the album `hold` gives. Each photo joins the album as soon as it is done, in
 * pick order among the import's photos, as an album edit like any other (no undo step of its own), saved by the
 * album's own saves; the album stays open until the import ends, whatever screen is shown meanwhile, and its card
 * in the album list shows the import. The album's record learns what became of each file, so that files an import
 * never imported, and its refusals, are told the next time the album is shown. A departure (a close, a reload, a
 * restart, which save all pending work first) starts no further file and goes once the files running have
 * joined; when it does not go ahead, the import goes on.
 */
export function usePhotoImport(hold: () => AlbumHold | null): UsePhotoImport {
  const services = useServices();
  const [state, setState] = useState<ImportState>(IDLE_IMPORT);
  const latest = useRef(hold);
  useLayoutEffect(() => {
    latest.current = hold;
  });

  const importFiles = useCallback(
    async (entries: readonly (File | PickedPhoto)[], options: ImportOptions = {}): Promise<PhotoImportOutcome> => {
      if (entries.length === 0) return NOTHING_IMPORTED;
      const held = latest.current();
      if (!held) return NOTHING_IMPORTED;
      const { pendingWork } = services;
      const log = held.beginImport(services.id(), entries.map(pickedFile), options.from);
      setState({ running: true, done: 0, total: entries.length });
      held.showImport({ done: 0, total: entries.length });
      const run = startPhotoImport(entries, {
        importPhoto: services.importPhoto,
        isUnsupportedPhoto: services.isUnsupportedPhoto,
        concurrency: services.importConcurrency,
        join: (photo, before, keep) => joinPhoto(held, photo, before, keep),
        onSettled: (index, outcome) => {
          if ("photo" in outcome) log.joined(index, outcome.photo.id);
          else log.refused(index, refusalOf(outcome.failure));
          // A departure waiting for the running files tells how many are left.
          pendingWork.changed();
        },
        onProgress: (done, total) => {
          setState((now) => ({ ...now, done, total }));
          held.showImport({ done, total });
        },
        signal: held.gone,
      });
      // A departure saves all pending work first: the import then starts no further file, and its running files
      // join the album before the save that follows. If the departure does not go ahead, the import goes on.
      const stopWork = pendingWork.register({
        flush: () => run.pause(),
        resume: () => run.resume(),
        hasUnsaved: () => run.pending(),
        finishing: () => run.running(),
      });
      try {
        const result = await run.result;
        log.ended();
        if (result.imported > 0) services.metrics.track("photos_added", { bucket: countBucket(result.imported) });
        setState({ running: false, done: result.done, total: result.total });
        const outcome = { photos: result.photos, failed: result.failed, notImported: result.notImported };
        return held.shown() ? outcome : { ...outcome, left: true };
      } finally {
        stopWork();
        held.release();
      }
    },
    [services],
  );

  const importSamples = useCallback(async () => {
    setState({ running: true, done: 0, total: SAMPLE_PHOTOS.length });
    try {
      await importFiles(await sampleFiles(SAMPLE_PHOTOS, fetchBlob));
    } finally {
      setState((now) => (now.running && now.done === 0 ? IDLE_IMPORT : now));
    }
  }, [importFiles]);

  return { state, importFiles, importSamples };
}
