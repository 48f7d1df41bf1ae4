import { analysisNeeds, photosNeedingAnalysis } from "@quilmora/domain";
import type { PhotoAnalysis, PhotoRef } from "@quilmora/domain";
import { AppError } from "../errors/app-error";
import type { PhotoAnalyzer } from "../ports/photo-analyzer";

/** Results are handed over in batches of this many, or after `BATCH_MS`. */
export const ANALYSIS_BATCH = 12;
export const ANALYSIS_BATCH_MS = 1000;

export interface AnalyzeOptions {
  onProgress?(done: number, total: number): void;
  /** Results so far, to merge into the album gradually. */
  onBatch?(results: ReadonlyMap<string, PhotoAnalysis>): void;
  /** Stops early; what is done is returned. */
  readonly signal?: AbortSignal;
  readonly now?: () => number;
}

export interface AnalyzeOutcome {
  readonly results: ReadonlyMap<string, PhotoAnalysis>;
  /** QMR-207 when photos could not be analysed or faces not searched. */
  readonly warning: AppError | null;
}

const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

/**
 * Analyses the photos that lack a current analysis or a face search, one more at a time than the analyzer takes so
 * that a job is always waiting. Never throws: failures only make the warning.
 */
export async function analyzePhotos(
  photos: readonly PhotoRef[],
  analyzer: PhotoAnalyzer,
  options: AnalyzeOptions = {},
): Promise<AnalyzeOutcome> {
  const now = options.now ?? Date.now;
  const work = photosNeedingAnalysis(photos);
  const results = new Map<string, PhotoAnalysis>();
  let pending = new Map<string, PhotoAnalysis>();
  let handedAt = now();
  let cursor = 0;
  let done = 0;
  let faceError: string | undefined;
  let failures = 0;
  let firstFailure = "";
  options.onProgress?.(0, work.length);

  const fail = (text: string) => {
    if (failures++ === 0) firstFailure = text;
  };
  const handOver = () => {
    if (pending.size > 0) options.onBatch?.(pending);
    pending = new Map();
    handedAt = now();
  };

  const loop = async () => {
    while (cursor < work.length && !options.signal?.aborted) {
      const photo = work[cursor++]!;
      const needs = analysisNeeds(photo);
      // Once the detector failed in this run, a photo that only lacks faces has nothing left to gain.
      if (faceError === undefined || needs.look) {
        try {
          const result = await analyzer.analyze(photo.id, needs.faces && faceError === undefined);
          if (result.faceError !== undefined) faceError ??= result.faceError;
          if (result.analysis) {
            results.set(photo.id, result.analysis);
            pending.set(photo.id, result.analysis);
          } else {
            fail(`${photo.name}: không đọc được ảnh thu nhỏ`);
          }
        } catch (error) {
          fail(`${photo.name}: ${messageOf(error)}`);
        }
      }
      done++;
      options.onProgress?.(done, work.length);
      if (pending.size >= ANALYSIS_BATCH || now() - handedAt > ANALYSIS_BATCH_MS) handOver();
    }
  };
  const loops = Math.max(1, Math.floor(analyzer.concurrency) || 1) + 1;
  await Promise.all(Array.from({ length: loops }, loop));
  if (pending.size > 0) handOver();

  const detail = [
    ...(faceError !== undefined ? [`tìm khuôn mặt: ${faceError}`] : []),
    ...(failures > 0 ? [`${failures} ảnh không xem được (${firstFailure})`] : []),
  ].join(" · ");
  return { results, warning: detail ? new AppError("QMR-207", detail) : null };
}
