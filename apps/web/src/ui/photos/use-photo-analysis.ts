import type { PhotoAnalysis, PhotoRef } from "@quilmora/domain";
import { useCallback, useEffect, useLayoutEffect, useRef, useState } from "react";
import { useServices } from "../app-context";
import { IDLE_ANALYSIS, PhotoAnalysisRunner, type AnalysisState } from "./photo-analysis-runner";

/** A background run starts this long after the photo list last changed, so it does not compete with an import. */
export const ANALYSIS_DELAY_MS = 800;

export interface PhotoAnalysisOptions {
  photos(): readonly PhotoRef[] | null | undefined;
  /** Merges results into the album without an undo step. */
  apply(results: ReadonlyMap<string, PhotoAnalysis>): void;
  readonly auto: boolean;
  /** Changes whenever the photo list changes. */
  readonly trigger: unknown;
}

export interface UsePhotoAnalysis {
  readonly state: AnalysisState;
  /** Analyses every photo still lacking analysis; never fails. */
  ensure(): Promise<void>;
}

export function usePhotoAnalysis(options: PhotoAnalysisOptions): UsePhotoAnalysis {
  const services = useServices();
  const [state, setState] = useState<AnalysisState>(IDLE_ANALYSIS);
  const latest = useRef(options);
  useLayoutEffect(() => {
    latest.current = options;
  });
  const runner = useRef<PhotoAnalysisRunner | null>(null);
  const analyzer = services.photoAnalyzer;

  // One runner per shown screen: closing the screen stops its run, and its tried photos are forgotten.
  useEffect(() => {
    const current = new PhotoAnalysisRunner({
      analyzer,
      photos: () => latest.current.photos(),
      apply: (results) => latest.current.apply(results),
      onState: setState,
    });
    runner.current = current;
    return () => {
      current.close();
      if (runner.current === current) runner.current = null;
    };
  }, [analyzer]);

  const { auto, trigger } = options;
  useEffect(() => {
    const current = runner.current;
    if (!auto || !current || current.running || current.toDo().length === 0) return;
    const timer = setTimeout(() => void current.ensure(), ANALYSIS_DELAY_MS);
    return () => clearTimeout(timer);
  }, [auto, trigger, analyzer]);

  const ensure = useCallback(() => runner.current?.ensure() ?? Promise.resolve(), []);
  return { state, ensure };
}
