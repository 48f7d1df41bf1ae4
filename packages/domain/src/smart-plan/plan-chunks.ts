import type { Pane, PhotoRef, Spread } from "../album/album-types";
import type { IdFactory } from "../edit/edit-types";
import { instantiateLayout } from "../layout/instantiate-layout";
import { matchSpread } from "../slot-match/slot-match";
import type { ChunkPlan, PlanContext, SpreadOption } from "./plan-context";
import { FIT_TRIES, HERO_SHARE, RECENT_KEEP } from "./plan-context";
import {
  candidateRounds,
  heroShare,
  orientationRun,
  penaltyOf,
  resolveOption,
  shortage,
  textKey,
  type OrientationRun,
} from "./plan-costs";

export interface ScoredOption {
  readonly option: SpreadOption;
  /** Lower is better. */
  readonly score: number;
}

/**
 * The best-scored option among the first `tries` whose templates take the next photos without a misfit. Without
 * a page shape nothing can be checked and the best-scored wins; otherwise, when none fits exactly, strict gives
 * nothing and loose the one with the fewest misfits.
 */
export function pickFitting(
  scored: readonly ScoredOption[],
  photos: readonly PhotoRef[],
  cursor: number,
  ctx: PlanContext,
  strict: boolean,
  tries = FIT_TRIES,
): SpreadOption | null {
  const sorted = [...scored].sort((a, b) => a.score - b.score);
  if (ctx.pageAspect === undefined) return sorted[0]?.option ?? null;
  let fewest: { option: SpreadOption; misfit: number } | null = null;
  for (const { option } of sorted.slice(0, tries)) {
    const templates = resolveOption(option, ctx.pageAspect, ctx.resolved);
    const { misfit } = matchSpread(templates, photos.slice(cursor, cursor + option.count), ctx.pageAspect);
    if (misfit === 0) return option;
    if (!fewest || misfit < fewest.misfit) fewest = { option, misfit };
  }
  if (strict) return null;
  return fewest?.option ?? sorted[0]?.option ?? null;
}

const mean = (values: readonly number[]) => values.reduce((a, b) => a + b, 0) / Math.max(1, values.length);

/**
 * Chooses a template option for each spread, walking the time-ordered photos: photo counts near the photos
 * left per spread, the style's preferences, orientations the next photos can serve, little reuse, plus one
 * seeded draw per option scored. An opening spread first looks for one very large photo.
 */
export function planChunks(
  photos: readonly PhotoRef[],
  options: readonly SpreadOption[],
  spreadCount: number,
  ctx: PlanContext,
  opening: boolean,
): ChunkPlan[] {
  if (options.length === 0) return [];
  const capacity = Math.max(...options.map((option) => option.count));
  const style = new Map(options.map((option) => [option, mean(option.templates.map((t) => ctx.rank(t.id)))]));
  const plans: ChunkPlan[] = [];
  let cursor = 0;
  for (let s = 0; s < spreadCount; s++) {
    const left = photos.length - cursor;
    const target = left / (spreadCount - s);
    const run: OrientationRun | null =
      ctx.pageAspect === undefined ? null : orientationRun(photos, cursor, Math.min(left, capacity));
    const fitCost = (option: SpreadOption) => (run ? shortage(option, run, left, ctx) * 2.5 : 0);
    const rounds = candidateRounds(options, ctx);
    let chosen: SpreadOption | null = null;

    if (opening && s === 0) {
      for (const round of rounds) {
        const scored = round
          .filter((option) => option.count >= 1 && option.count <= left && heroShare(option, ctx) >= HERO_SHARE)
          .map((option) => ({
            option,
            score:
              option.count * 1.2 +
              (1 - heroShare(option, ctx)) * 2 +
              style.get(option)! * 1.5 +
              ctx.rnd() * 0.6 +
              fitCost(option) +
              penaltyOf(option, ctx),
          }));
        // Strict: a portrait lead photo goes into a large single-page slot, never across both pages.
        chosen = pickFitting(scored, photos, cursor, ctx, true);
        if (chosen) break;
      }
    }

    if (!chosen) {
      // On the final spread, when some option takes exactly the photos left, only those count.
      const last = s === spreadCount - 1 && left > 0 && options.some((option) => option.count === left);
      for (const [index, round] of rounds.entries()) {
        const scored = round
          .filter((option) => (last ? option.count === left : left === 0 || option.count <= left))
          .map((option) => ({
            option,
            score:
              Math.abs(option.count - target) * 2 +
              style.get(option)! * 1.5 +
              ctx.rnd() * 0.6 +
              fitCost(option) +
              penaltyOf(option, ctx),
          }));
        const strict = index < rounds.length - 1;
        chosen = pickFitting(scored, photos, cursor, ctx, strict, last ? scored.length : FIT_TRIES);
        if (chosen) break;
      }
    }

    // No spread goes missing: the option with the fewest photos as the last resort.
    chosen ??= options.reduce((fewest, option) => (option.count < fewest.count ? option : fewest));
    const chunk = photos.slice(cursor, cursor + chosen.count);
    cursor += chunk.length;
    for (const template of chosen.templates) {
      ctx.used.set(template.id, (ctx.used.get(template.id) ?? 0) + 1);
      const key = ctx.textKeys.has(template) ? ctx.textKeys.get(template)! : textKey(template);
      if (key !== null) ctx.usedText.add(key);
      ctx.recent.push(template.id);
    }
    ctx.recent.splice(0, Math.max(0, ctx.recent.length - RECENT_KEEP));
    plans.push({ option: chosen, photos: chunk });
  }
  return plans;
}

/** The option's panes filled with the photos matched to their slots, framed on faces when the shape is known. */
export function buildPanes(
  option: SpreadOption,
  photos: readonly PhotoRef[],
  ids: IdFactory,
  pageAspect?: number,
): Pane[] {
  const known = pageAspect !== undefined && Number.isFinite(pageAspect) && pageAspect > 0 ? pageAspect : undefined;
  const match = matchSpread(resolveOption(option, known, new Map()), photos, known);
  const single = option.templates.length === 1;
  return option.templates.map((template, at) => {
    const side = single ? "full" : at === 0 ? "left" : "right";
    const aspect = known === undefined ? undefined : single ? known * 2 : known;
    return instantiateLayout(template, side, match.photos[at]!, ids, aspect);
  });
}

/** A new spread of the option with the photos; its id is drawn after the panes'. */
export function buildSpread(
  option: SpreadOption,
  photos: readonly PhotoRef[],
  ids: IdFactory,
  pageAspect?: number,
): Spread {
  const panes = buildPanes(option, photos, ids, pageAspect);
  return { id: ids(), panes };
}
