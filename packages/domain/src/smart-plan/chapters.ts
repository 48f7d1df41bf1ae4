import type { PhotoRef } from "../album/album-types";

export interface ChapterOptions {
  /** Shortest pause that can end a chapter. */
  readonly minGapMs: number;
  /** A boundary must also be this many times the median pause. */
  readonly medianFactor: number;
  /** Smaller chapters are merged; default max(3, round(n × 0.03)) for n photos. */
  readonly minSize?: number;
  /** Usually the number of spreads; unlimited when absent. */
  readonly maxChapters?: number;
}

export const CHAPTER_DEFAULTS = Object.freeze({ minGapMs: 1_800_000, medianFactor: 8 });

/** Photos `start` up to but excluding `end` of the time-ordered list, taken from `from` to `to`. */
export interface Chapter {
  readonly start: number;
  readonly end: number;
  readonly from: number;
  readonly to: number;
}

function median(values: readonly number[]): number {
  if (values.length === 0) return 0;
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 === 1 ? sorted[mid]! : (sorted[mid - 1]! + sorted[mid]!) / 2;
}

/**
 * Shoots separated by unusually long pauses. A boundary after photo i is kept in `cuts` as i + 1, the start of
 * the next chapter; `pause[i]` is the pause after photo i.
 */
export function splitChapters(photos: readonly PhotoRef[], options: ChapterOptions): Chapter[] {
  const n = photos.length;
  if (n === 0) return [];
  const pauses = photos.slice(1).map((photo, i) => photo.takenAt - photos[i]!.takenAt);
  const threshold = Math.max(options.minGapMs, options.medianFactor * median(pauses));
  let cuts = pauses.flatMap((pause, i) => (pause >= threshold ? [i + 1] : []));
  const pauseBefore = (cut: number) => pauses[cut - 1]!;

  const minSize = options.minSize ?? Math.max(3, Math.round(n * 0.03));
  for (;;) {
    if (cuts.length === 0) break;
    const bounds = [0, ...cuts, n];
    const small = bounds.slice(1).findIndex((end, c) => end - bounds[c]! < minSize);
    if (small < 0) break;
    let drop: number;
    if (small === 0) drop = 0;
    else if (small === cuts.length) drop = small - 1;
    else drop = pauseBefore(cuts[small]!) < pauseBefore(cuts[small - 1]!) ? small : small - 1;
    cuts = cuts.filter((_, at) => at !== drop);
  }

  const most = Math.max(1, options.maxChapters ?? Infinity);
  while (cuts.length + 1 > most) {
    let shortest = 0;
    for (let at = 1; at < cuts.length; at++) if (pauseBefore(cuts[at]!) < pauseBefore(cuts[shortest]!)) shortest = at;
    cuts = cuts.filter((_, at) => at !== shortest);
  }

  const bounds = [0, ...cuts, n];
  return bounds.slice(1).map((end, c) => {
    const start = bounds[c]!;
    return { start, end, from: photos[start]!.takenAt, to: photos[end - 1]!.takenAt };
  });
}

/**
 * Spreads per chapter in proportion to its photos (largest remainder), at least one each while there are
 * enough spreads.
 */
export function allocateSpreads(sizes: readonly number[], total: number): number[] {
  const k = sizes.length;
  if (k === 0 || total <= 0) return sizes.map(() => 0);
  // Callers merge chapters beforehand, so this should not happen.
  if (total < k) return sizes.map((_, i) => (i < total ? 1 : 0));
  const sum = sizes.reduce((a, b) => a + b, 0);
  const ideal = sizes.map((size) => (sum === 0 ? total / k : (size / sum) * total));
  const allocation = ideal.map((value) => Math.max(1, Math.floor(value)));
  let allocated = allocation.reduce((a, b) => a + b, 0);
  while (allocated < total) {
    let best = 0;
    for (let i = 1; i < k; i++) if (ideal[i]! - allocation[i]! > ideal[best]! - allocation[best]!) best = i;
    allocation[best]! += 1;
    allocated += 1;
  }
  while (allocated > total) {
    let pick = -1;
    for (let i = 0; i < k; i++) {
      if (allocation[i]! <= 1) continue;
      if (pick < 0 || ideal[i]! - allocation[i]! < ideal[pick]! - allocation[pick]!) pick = i;
    }
    if (pick < 0) break;
    allocation[pick]! -= 1;
    allocated -= 1;
  }
  return allocation;
}
