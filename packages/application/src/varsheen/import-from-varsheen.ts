import {
  planVarsheenImport,
  varsheenImportSummary,
  varsheenUnreachable,
  type PhotoRef,
  type VarsheenImportSummary,
  type VarsheenPhotoInfo,
  type VarsheenPick,
  type VarsheenSource,
} from "@quilmora/domain";
import type { StopSignal, VarsheenDownloader, VarsheenGateway, VarsheenProblem } from "./varsheen-gateway";

export interface VarsheenImportProgress {
  readonly phase: "list" | "download";
  /** Failures included. */
  readonly done: number;
  readonly total: number;
  readonly failed: number;
}

export interface VarsheenFailure {
  readonly fileName: string;
  readonly error: unknown;
}

export type VarsheenImportResult =
  | {
      readonly ok: true;
      /** Downloaded and taken by the album. */
      readonly downloaded: number;
      readonly failed: readonly VarsheenFailure[];
      readonly summary: VarsheenImportSummary;
      /** Planned preview-only photos that did not fail. */
      readonly previewOnly: readonly string[];
      /** Names without any download address. */
      readonly unreachable: readonly string[];
      readonly cancelled: boolean;
      readonly infos: readonly VarsheenPhotoInfo[];
      /**
       * Album photos that the run's batches added or found by content, when the album's import tells them:
       * linking looks only among these, so an older photo that merely shares a name keeps no partner facts.
       */
      readonly photoIds?: readonly string[];
    }
  | { readonly ok: false; readonly reason: VarsheenProblem | "empty" | "unreachable" };

/**
 * What the album's ordinary import made of a batch: the photos it now holds for those files (added, or already
 * there with the same content), the files it refused, by file name, with their errors, and the files it never
 * started, by name, because it was called off. Without an outcome every file counts as taken.
 */
export interface VarsheenBatchOutcome {
  readonly photos: readonly PhotoRef[];
  readonly failed?: readonly { readonly name: string; readonly error: unknown }[];
  readonly notImported?: readonly string[];
}

export interface VarsheenImportDeps<F extends { readonly name: string }> {
  readonly gateway: VarsheenGateway;
  readonly downloader: VarsheenDownloader<F>;
  /** Batches are handed over one after another, never overlapping. */
  readonly accept: (files: readonly F[]) => Promise<VarsheenBatchOutcome | void>;
  /** A whole batch failed unexpectedly; per-photo failures are the import path's own. */
  readonly onBatchError: (error: unknown) => void;
}

export interface VarsheenImportOptions {
  readonly signal?: StopSignal;
  /** Downloads in flight, 1 to 6; default 3. */
  readonly concurrency?: number;
  /** Files per batch handed to the album; default 6. */
  readonly batch?: number;
  readonly onProgress?: (progress: VarsheenImportProgress) => void;
  /** Download only these partner photo ids. */
  readonly only?: ReadonlySet<string>;
}

/** One request to import from a partner album. */
export interface VarsheenRun {
  readonly albumId: string;
  readonly pick: VarsheenPick;
  /** Chooses the words of the fix when photos have no address. */
  readonly source?: VarsheenSource;
  /** Newly picked photos only. */
  readonly only?: readonly string[];
}

const NOT_STOPPED: StopSignal = { aborted: false };

const isAbort = (error: unknown): boolean => error instanceof Error && error.name === "AbortError";

interface Downloaded<F> {
  /** As planned; the file's own name may have gained an extension. */
  readonly planned: string;
  readonly file: F;
  readonly info: VarsheenPhotoInfo;
}

/**
 * Lists a partner album, downloads the planned photos a few at a time and hands them to the album's ordinary
 * import in batches, so photos appear as they arrive. At most `concurrency` downloads and one pending batch are
 * held, since originals can weigh tens of megabytes.
 */
export async function importFromVarsheen<F extends { readonly name: string }>(
  deps: VarsheenImportDeps<F>,
  albumId: string,
  pick: VarsheenPick,
  options: VarsheenImportOptions = {},
): Promise<VarsheenImportResult> {
  const signal = options.signal ?? NOT_STOPPED;
  const report = options.onProgress ?? (() => {});
  report({ phase: "list", done: 0, total: 0, failed: 0 });
  const listed = await deps.gateway.photos(albumId, pick);
  if (!listed.ok) return listed;
  const only = options.only;
  const photos = only ? listed.photos.filter((p) => only.has(p.id)) : listed.photos;
  const plan = planVarsheenImport(photos, pick);
  const unreachable = varsheenUnreachable(photos, pick);
  if (plan.length === 0) return { ok: false, reason: unreachable.length > 0 ? "unreachable" : "empty" };

  const workers = Math.min(6, Math.max(1, Math.floor(options.concurrency ?? 3)));
  const size = Math.max(1, Math.floor(options.batch ?? 6));
  const failed: VarsheenFailure[] = [];
  const infos: VarsheenPhotoInfo[] = [];
  const photoIds = new Set<string>();
  let told = false;
  let cursor = 0;
  let done = 0;
  let pending: Downloaded<F>[] = [];
  /** Files handed over and not yet taken by the album, and downloads under way. */
  let queued = 0;
  let inFlight = 0;
  let chain: Promise<void> = Promise.resolve();
  report({ phase: "download", done: 0, total: plan.length, failed: 0 });

  const take = async (batch: readonly Downloaded<F>[]) => {
    try {
      const outcome = await deps.accept(batch.map((d) => d.file));
      if (!outcome) {
        infos.push(...batch.map((d) => d.info));
        return;
      }
      told = true;
      for (const p of outcome.photos) photoIds.add(p.id);
      // A photo found by content may carry the name it was first imported under, so only refusals and files never
      // started are by name. A file never started is not in the album: it stays to be downloaded by a later run.
      const refused = new Map((outcome.failed ?? []).map((f) => [f.name, f.error]));
      const notStarted = new Set(outcome.notImported ?? []);
      for (const d of batch) {
        if (refused.has(d.file.name)) failed.push({ fileName: d.planned, error: refused.get(d.file.name) });
        else if (!notStarted.has(d.file.name)) infos.push(d.info);
      }
    } catch (error) {
      deps.onBatchError(error);
      // Photos the album refused are not in it: counting them as failed keeps a partial import from passing as whole.
      for (const d of batch) failed.push({ fileName: d.planned, error });
    } finally {
      queued -= batch.length;
    }
  };

  const handOver = () => {
    const batch = pending;
    pending = [];
    queued += batch.length;
    if (batch.length > 0) chain = chain.then(() => take(batch));
  };

  const work = async () => {
    for (;;) {
      // Downloads outrun the album's import: they wait rather than pile up while it takes the batch before.
      while (queued + pending.length + inFlight >= size + workers) await chain;
      if (cursor >= plan.length || signal.aborted) return;
      const item = plan[cursor++]!;
      inFlight += 1;
      try {
        const file = await deps.downloader.download(item.url, item.fileName, { signal, takenAt: item.takenAt });
        pending.push({
          planned: item.fileName,
          file,
          info: {
            photoId: item.photoId,
            fileName: file.name,
            liked: item.liked,
            recommended: item.recommended,
            comment: item.comment,
          },
        });
        if (pending.length >= size) handOver();
      } catch (error) {
        if (!isAbort(error) && !signal.aborted) failed.push({ fileName: item.fileName, error });
      } finally {
        inFlight -= 1;
      }
      done += 1;
      report({ phase: "download", done, total: plan.length, failed: failed.length });
    }
  };

  await Promise.all(Array.from({ length: workers }, work));
  handOver();
  await chain;

  const failedNames = new Set(failed.map((f) => f.fileName));
  return {
    ok: true,
    downloaded: infos.length,
    failed,
    summary: varsheenImportSummary(plan),
    previewOnly: plan.filter((i) => i.quality === "preview" && !failedNames.has(i.fileName)).map((i) => i.fileName),
    unreachable,
    cancelled: signal.aborted,
    infos,
    ...(told ? { photoIds: [...photoIds] } : {}),
  };
}
