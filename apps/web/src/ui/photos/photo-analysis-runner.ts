// One screen's background analysis: each photo is tried at most once while the screen lives, runs never overlap,
// and photos added during a run are analysed by the next.
import { analyzePhotos, type AppError, type PhotoAnalyzer } from "@quilmora/application";
import { photosNeedingAnalysis, type PhotoAnalysis, type PhotoRef } from "@quilmora/domain";

/** Progress is worth showing once a run has lasted this long. */
export const SLOW_ANALYSIS_MS = 1000;

export interface AnalysisState {
  readonly running: boolean;
  readonly done: number;
  readonly total: number;
  readonly slow: boolean;
  readonly warning: AppError | null;
}

export const IDLE_ANALYSIS: AnalysisState = { running: false, done: 0, total: 0, slow: false, warning: null };

export interface AnalysisRunnerDeps {
  readonly analyzer: PhotoAnalyzer;
  readonly photos: () => readonly PhotoRef[] | null | undefined;
  readonly apply: (results: ReadonlyMap<string, PhotoAnalysis>) => void;
  readonly onState: (state: AnalysisState) => void;
  readonly log?: (message: string) => void;
}

export class PhotoAnalysisRunner {
  readonly #deps: AnalysisRunnerDeps;
  readonly #attempted = new Set<string>();
  readonly #stop = new AbortController();
  #state: AnalysisState = IDLE_ANALYSIS;
  #run: Promise<void> | null = null;

  constructor(deps: AnalysisRunnerDeps) {
    this.#deps = deps;
  }

  get running(): boolean {
    return this.#run !== null;
  }

  /** Photos still lacking analysis that this screen has not tried yet. */
  toDo(): PhotoRef[] {
    return photosNeedingAnalysis(this.#deps.photos() ?? []).filter((photo) => !this.#attempted.has(photo.id));
  }

  #set(next: Partial<AnalysisState>): void {
    this.#state = { ...this.#state, ...next };
    this.#deps.onState(this.#state);
  }

  async #analyse(photos: PhotoRef[]): Promise<void> {
    for (const photo of photos) this.#attempted.add(photo.id);
    this.#set({ running: true, done: 0, total: photos.length, slow: false });
    const timer = setTimeout(() => this.#set({ slow: true }), SLOW_ANALYSIS_MS);
    try {
      const { warning } = await analyzePhotos(photos, this.#deps.analyzer, {
        signal: this.#stop.signal,
        onProgress: (done, total) => this.#set({ done, total }),
        onBatch: (results) => this.#deps.apply(results),
      });
      if (warning) {
        (this.#deps.log ?? console.warn)(`[${warning.code}] ${warning.detail}`);
        this.#set({ warning });
      }
    } finally {
      clearTimeout(timer);
      this.#set({ running: false, slow: false });
    }
  }

  /** Analyses every photo still to do, run after run; never fails. */
  async ensure(): Promise<void> {
    for (;;) {
      while (this.#run) await this.#run;
      const photos = this.#stop.signal.aborted ? [] : this.toDo();
      if (photos.length === 0) return;
      const run = this.#analyse(photos).catch(() => {});
      this.#run = run;
      try {
        await run;
      } finally {
        if (this.#run === run) this.#run = null;
      }
    }
  }

  /** The screen closed: the running analysis returns what it has. */
  close(): void {
    this.#stop.abort();
  }
}
