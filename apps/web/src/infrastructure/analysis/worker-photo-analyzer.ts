// The photo analyzer of the page: the analysis worker run by a supervised pool over the stored 512 previews.
import { WorkerJobError, photoAnalysisSchema, type PhotoAnalyzer, type PhotoLookResult } from "@quilmora/application";
import { ANALYSIS_VERSION, type PhotoAnalysis } from "@quilmora/domain";
import { z } from "zod";
import { lookAt } from "../photos/quick-look";
import { analysisWorkers, machine } from "../workers/machine-profile";
import { RETRY, WatchedWorkerPool, wrapWorker, type WorkerLike } from "../workers/watched-worker-pool";

/** The first job also loads the face detector (about 12 MB). */
export const ANALYSIS_TIMEOUT_MS = 120_000;
const ANALYSIS_RETRIES = 1;
export const NO_WORKER_FACES = "trình duyệt không chạy được Web Worker";

interface AnalysisTask {
  readonly blob: Blob;
  readonly faces: boolean;
}

const lookResultSchema = z.object({ analysis: photoAnalysisSchema.nullable(), faceError: z.string().optional() });

export function parseLookResult(value: unknown): PhotoLookResult {
  return lookResultSchema.parse(value) as PhotoLookResult;
}

/** Without workers: the quick look on the main thread, and no faces. */
async function lookHere(task: AnalysisTask): Promise<PhotoLookResult> {
  const image = await createImageBitmap(task.blob);
  try {
    const analysis = lookAt(image);
    return { analysis, ...(task.faces ? { faceError: NO_WORKER_FACES } : {}) };
  } finally {
    image.close();
  }
}

// The build names the file after the script: assets/analysis-worker-[hash].js.
const analysisWorker = () =>
  wrapWorker(
    () => new Worker(new URL("./analysis-worker.ts", import.meta.url), { type: "module", name: "analysis-worker" }),
  );

export interface AnalyzerOptions {
  readonly size?: number;
  readonly create?: () => WorkerLike | null;
  readonly local?: (task: AnalysisTask) => Promise<PhotoLookResult>;
}

export class WorkerPhotoAnalyzer implements PhotoAnalyzer {
  readonly concurrency: number;
  readonly #preview: (photoId: string) => Promise<Blob | null | undefined>;
  readonly #known: (photoId: string) => Promise<PhotoAnalysis | undefined>;
  readonly #remember: (photoId: string, analysis: PhotoAnalysis) => Promise<void>;
  readonly #pool: WatchedWorkerPool<AnalysisTask, PhotoLookResult>;

  constructor(
    preview: (photoId: string) => Promise<Blob | null | undefined>,
    known: (photoId: string) => Promise<PhotoAnalysis | undefined>,
    remember: (photoId: string, analysis: PhotoAnalysis) => Promise<void>,
    options: AnalyzerOptions = {},
  ) {
    this.#preview = preview;
    this.#known = known;
    this.#remember = remember;
    this.concurrency = options.size ?? analysisWorkers(machine());
    this.#pool = new WatchedWorkerPool<AnalysisTask, PhotoLookResult>({
      size: this.concurrency,
      create: options.create ?? analysisWorker,
      message: (job, task) => ({ data: { job, blob: task.blob, faces: task.faces } }),
      timeoutMs: () => ANALYSIS_TIMEOUT_MS,
      local: options.local ?? lookHere,
      recover: (_task, failure) => {
        if (failure.attempts < ANALYSIS_RETRIES) return RETRY;
        throw new WorkerJobError("QMR-207", failure.reason, false, `${failure.reason}: ${failure.detail}`);
      },
      result: parseLookResult,
    });
  }

  async analyze(photoId: string, faces: boolean): Promise<PhotoLookResult> {
    const stored = await this.#known(photoId).catch(() => undefined);
    // A photo analysed for another album is not analysed again.
    if (stored?.v === ANALYSIS_VERSION && (!faces || stored.faces)) return { analysis: stored };
    const preview = await this.#preview(photoId);
    if (!preview) return { analysis: null };
    const result = await this.#pool.run({ blob: preview, faces });
    let analysis = result.analysis;
    if (analysis && !analysis.faces && stored?.faces) analysis = { ...analysis, faces: stored.faces };
    if (analysis) await this.#remember(photoId, analysis).catch(() => {});
    return { analysis, ...(result.faceError !== undefined ? { faceError: result.faceError } : {}) };
  }
}
