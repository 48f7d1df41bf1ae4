import type { PhotoRef, Spread } from "../album/album-types";
import type { IdFactory } from "../edit/edit-types";
import { orientationOf } from "../layout/orientation";
import type { LayoutTemplate } from "../layout/layout-types";
import type { Chapter } from "./chapters";
import { allocateSpreads, CHAPTER_DEFAULTS, splitChapters } from "./chapters";
import { buildSpread, planChunks } from "./plan-chunks";
import type { AutoLayoutOptions, ChunkPlan, SmartLayoutOptions, SmartPlanOptions } from "./plan-context";
import { planContext, spreadOptions } from "./plan-context";
import { photoRank } from "./photo-rank";
import { groupIndex, pickRepresentatives, separateSimilar, similarGroups } from "./similar-photos";
import { sortByTime } from "./time-order";

/** One chapter as shown before layout. */
export interface ChapterSummary {
  /** Capture times of its first and last photo. */
  readonly from: number;
  readonly to: number;
  readonly photos: number;
  readonly spreads: number;
}

export interface SmartLayoutSummary {
  readonly chapters: readonly ChapterSummary[];
  /** Groups of near-identical shots. */
  readonly groups: number;
  /** Photos left out as duplicates. */
  readonly skipped: number;
  /** Photos that will be laid out. */
  readonly used: number;
}

/** A chapter opens strong unless its other spreads would then carry more than this share of the capacity. */
const OPENING_LOAD = 0.8;
/** Ranks from here (favourites, photographer's picks) may lead a chapter; liked-by-client is every photo of a pick. */
const LEAD_RANK = 2;

interface Preparation {
  readonly groups: PhotoRef[][];
  readonly used: PhotoRef[];
  readonly chapters: readonly Chapter[];
  readonly spreads: readonly number[];
  readonly skipped: number;
}

/** Photos by time, one per similar group unless all are wanted, split into chapters with their spreads. */
function prepare(photos: readonly PhotoRef[], spreadCount: number, options: SmartLayoutOptions): Preparation {
  const sorted = sortByTime(photos);
  const groups = similarGroups(sorted);
  const used = options.similar === "all" ? sorted : pickRepresentatives(sorted, groups, spreadCount);
  const chapters: readonly Chapter[] =
    options.chapters === false || used.length === 0
      ? [
          {
            start: 0,
            end: used.length,
            from: used[0]?.takenAt ?? 0,
            to: used[used.length - 1]?.takenAt ?? 0,
          },
        ]
      : splitChapters(used, { ...CHAPTER_DEFAULTS, maxChapters: spreadCount });
  const spreads = allocateSpreads(
    chapters.map((chapter) => chapter.end - chapter.start),
    spreadCount,
  );
  return { groups, used, chapters, spreads, skipped: sorted.length - used.length };
}

/** The chapter's lead photo first: the first landscape of its best favourites or picks (it suits two pages). */
function leadFirst(photos: readonly PhotoRef[]): PhotoRef[] {
  const top = Math.max(...photos.map(photoRank));
  if (top < LEAD_RANK) return [...photos];
  const best = photos.filter((photo) => photoRank(photo) === top);
  const lead = best.find((photo) => orientationOf(photo.width, photo.height) === "landscape") ?? best[0]!;
  return [lead, ...photos.filter((photo) => photo !== lead)];
}

/**
 * The whole album laid out from its photos: one per group of near-identical shots, chapters by long pauses that
 * never share a spread, a strong opening for each chapter with enough photos, no two shots of a group on one
 * spread, and every slot framed on faces. The same photos, options and seed give the same spreads.
 */
export function planSmartAlbum(
  photos: readonly PhotoRef[],
  templates: readonly LayoutTemplate[],
  options: SmartPlanOptions,
  ids: IdFactory,
): Spread[] {
  const all = spreadOptions(templates);
  if (all.length === 0 || options.spreadCount <= 0) return [];
  const prep = prepare(photos, options.spreadCount, options);
  const capacity = Math.max(...all.map((option) => option.count));
  const ctx = planContext(options);
  const plans: { plan: ChunkPlan; chapter: number }[] = [];
  prep.chapters.forEach((chapter, index) => {
    const spreads = prep.spreads[index]!;
    if (spreads < 1) return;
    let own = prep.used.slice(chapter.start, chapter.end);
    const strong =
      spreads >= 2 && own.length >= 2 * spreads && (own.length - 1) / (spreads - 1) <= capacity * OPENING_LOAD;
    if (strong) own = leadFirst(own);
    for (const plan of planChunks(own, all, spreads, ctx, strong)) plans.push({ plan, chapter: index });
  });
  const chunks = separateSimilar(
    plans.map(({ plan }) => plan.photos),
    groupIndex(prep.groups),
    plans.map(({ chapter }) => chapter),
  );
  return plans.map(({ plan }, i) => buildSpread(plan.option, chunks[i]!, ids, ctx.pageAspect));
}

/** The plain planner: the photos in time order over the spreads, without groups, chapters or opening. */
export function planAlbum(
  photos: readonly PhotoRef[],
  templates: readonly LayoutTemplate[],
  options: AutoLayoutOptions,
  ids: IdFactory,
): Spread[] {
  const all = spreadOptions(templates);
  if (all.length === 0 || options.spreadCount <= 0) return [];
  const ctx = planContext(options);
  return planChunks(sortByTime(photos), all, options.spreadCount, ctx, false).map((plan) =>
    buildSpread(plan.option, plan.photos, ids, ctx.pageAspect),
  );
}

/** What the smart layout would do with these photos over at least one spread. */
export function summarizeSmartLayout(
  photos: readonly PhotoRef[],
  spreadCount: number,
  options: SmartLayoutOptions,
): SmartLayoutSummary {
  const prep = prepare(photos, Math.max(1, spreadCount), options);
  const chapters = prep.chapters.map((chapter, index) => ({
    from: prep.used[chapter.start]?.takenAt ?? 0,
    to: prep.used[chapter.end - 1]?.takenAt ?? 0,
    photos: chapter.end - chapter.start,
    spreads: prep.spreads[index]!,
  }));
  return {
    chapters,
    groups: prep.groups.length,
    skipped: prep.skipped,
    used: chapters.reduce((sum, chapter) => sum + chapter.photos, 0),
  };
}

/** About 3.6 photos per spread: an even page count from 4 to 60. */
export function suggestedPageCount(photoCount: number): number {
  const pages = Math.round(photoCount / 3.6) * 2;
  return pages === 0 ? 4 : Math.max(4, Math.min(60, pages));
}
