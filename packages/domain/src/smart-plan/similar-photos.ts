import type { PhotoRef } from "../album/album-types";
import { hammingHex } from "../photo-analysis/photo-analysis";
import { photoRank } from "./photo-rank";
import { compareByTime, sortByTime } from "./time-order";

/** Two photos taken at most `maxGapMs` apart may differ by at most `maxDistance` hash bits to count as alike. */
export interface SimilarStep {
  readonly maxGapMs: number;
  readonly maxDistance: number;
}

export interface SimilarOptions {
  /** In increasing time. */
  readonly steps: readonly SimilarStep[];
}

/**
 * Shots of one moment differ by 12-20 bits, clearly different photos by 24 or more; photos more than a minute
 * apart are never grouped.
 */
export const SIMILAR_DEFAULTS: SimilarOptions = Object.freeze({
  steps: Object.freeze([
    Object.freeze({ maxGapMs: 20_000, maxDistance: 20 }),
    Object.freeze({ maxGapMs: 60_000, maxDistance: 14 }),
  ]),
});

/** Groups of at least two near-identical photos, each in capture-time order; photos without a hash never group. */
export function similarGroups(photos: readonly PhotoRef[], options: SimilarOptions = SIMILAR_DEFAULTS): PhotoRef[][] {
  const list = sortByTime(photos.filter((photo) => photo.analysis?.hash));
  const parent = list.map((_, i) => i);
  const find = (i: number): number => {
    while (parent[i] !== i) {
      parent[i] = parent[parent[i]!]!;
      i = parent[i]!;
    }
    return i;
  };
  for (let i = 1; i < list.length; i++) {
    for (let j = i - 1; j >= 0; j--) {
      const gap = list[i]!.takenAt - list[j]!.takenAt;
      const step = options.steps.find((candidate) => candidate.maxGapMs >= gap);
      // Older photos are farther still.
      if (!step) break;
      if (hammingHex(list[i]!.analysis!.hash, list[j]!.analysis!.hash) > step.maxDistance) continue;
      const a = find(i);
      const b = find(j);
      if (a !== b) parent[Math.max(a, b)] = Math.min(a, b);
    }
  }
  const sets = new Map<number, PhotoRef[]>();
  list.forEach((photo, i) => {
    const root = find(i);
    const set = sets.get(root);
    if (set) set.push(photo);
    else sets.set(root, [photo]);
  });
  // Roots are the smallest position of their set, so the map's order is that of each set's first member.
  return [...sets.values()].filter((set) => set.length > 1);
}

/** Photo id to the position of its group. */
export function groupIndex(groups: readonly (readonly PhotoRef[])[]): Map<string, number> {
  const index = new Map<string, number>();
  groups.forEach((group, at) => group.forEach((photo) => index.set(photo.id, at)));
  return index;
}

/** Positive when `a` is the better photo: higher rank, then sharper, then more pixels. */
export function comparePhotoQuality(a: PhotoRef, b: PhotoRef): number {
  return (
    photoRank(a) - photoRank(b) ||
    (a.analysis?.sharp ?? -1) - (b.analysis?.sharp ?? -1) ||
    a.width * a.height - b.width * b.height
  );
}

/** Every favourite of the group (the user's choices are kept), else its single best photo, the earlier on ties. */
export function groupKeepers(group: readonly PhotoRef[]): PhotoRef[] {
  const favourites = group.filter((photo) => photo.favorite === true);
  if (favourites.length > 0) return favourites;
  let best: PhotoRef | undefined;
  for (const photo of group) if (!best || comparePhotoQuality(photo, best) > 0) best = photo;
  return best ? [best] : [];
}

/**
 * The photos to lay out: one keeper per group, the others dropped. When that leaves fewer than `minCount` photos
 * (one per spread at least), the best dropped photos come back. The input order is kept.
 */
export function pickRepresentatives(
  photos: readonly PhotoRef[],
  groups: readonly (readonly PhotoRef[])[],
  minCount = 0,
): PhotoRef[] {
  const dropped = new Set<string>();
  for (const group of groups) {
    const keep = new Set(groupKeepers(group).map((photo) => photo.id));
    for (const photo of group) if (!keep.has(photo.id)) dropped.add(photo.id);
  }
  const droppedPhotos = photos.filter((photo) => dropped.has(photo.id));
  const need = Math.min(photos.length, minCount) - (photos.length - droppedPhotos.length);
  if (need > 0) {
    const back = [...droppedPhotos].sort((a, b) => comparePhotoQuality(b, a)).slice(0, need);
    for (const photo of back) dropped.delete(photo.id);
  }
  return photos.filter((photo) => !dropped.has(photo.id));
}

const SWAP_REACH = 3;

/**
 * Moves the second photo of a similar group on one spread to a nearby spread (within three, never into another
 * section) in exchange for a photo that repeats no group there. The photo count of every spread stays, so the
 * templates chosen for them still fit. Each chunk comes back in time order.
 */
export function separateSimilar(
  chunks: readonly (readonly PhotoRef[])[],
  groupOf: ReadonlyMap<string, number>,
  sections?: readonly number[],
): PhotoRef[][] {
  const out = chunks.map((chunk) => [...chunk]);
  if (groupOf.size === 0) return out;
  const groupsOn = (spread: readonly PhotoRef[]) =>
    new Set(spread.map((photo) => groupOf.get(photo.id)).filter((group) => group !== undefined));
  for (let i = 0; i < out.length; i++) {
    const spread = out[i]!;
    const seen = new Set<number>();
    for (let k = 0; k < spread.length; k++) {
      const group = groupOf.get(spread[k]!.id);
      if (group === undefined) continue;
      if (!seen.has(group)) {
        seen.add(group);
        continue;
      }
      const swapped = swapAway(out, i, k, group, groupOf, groupsOn(spread), sections);
      if (swapped !== undefined) seen.add(swapped);
    }
  }
  return out.map((chunk) => chunk.sort(compareByTime));
}

/** Exchanges photo k of spread i with a photo of a near spread; gives the incoming photo's group, if any. */
function swapAway(
  out: PhotoRef[][],
  i: number,
  k: number,
  group: number,
  groupOf: ReadonlyMap<string, number>,
  onSpread: ReadonlySet<number>,
  sections: readonly number[] | undefined,
): number | undefined {
  for (let d = 1; d <= SWAP_REACH; d++) {
    for (const j of [i + d, i - d]) {
      const other = out[j];
      if (!other) continue;
      if (sections && sections[j] !== sections[i]) continue;
      if (other.some((photo) => groupOf.get(photo.id) === group)) continue;
      const m = other.findIndex((photo) => {
        const theirs = groupOf.get(photo.id);
        return theirs === undefined || !onSpread.has(theirs);
      });
      if (m < 0) continue;
      const incoming = other[m]!;
      other[m] = out[i]![k]!;
      out[i]![k] = incoming;
      return groupOf.get(incoming.id);
    }
  }
  return undefined;
}
