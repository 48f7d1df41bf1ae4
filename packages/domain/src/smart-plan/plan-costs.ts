import type { PhotoRef } from "../album/album-types";
import { layoutForAspect } from "../grid/resolve-grid";
import { orientationOf } from "../layout/orientation";
import type { LayoutTemplate } from "../layout/layout-types";
import { BLURRED_AREA_SHARE, frameSlots, orientationDemand } from "../slot-match/slot-match";
import type { Demand, PlanContext, SpreadOption } from "./plan-context";
import { MIN_COVER, REUSE_COST, SMALL_COST } from "./plan-context";

/** Decorative text from this size (percent of the frame width) is striking enough to show only once. */
const BIG_TEXT_SIZE = 15;
/** A solid block from this many square percent (15 % of the frame) is striking likewise. */
const BIG_BLOCK_AREA = 1_500;
const SOLID_OPACITY = 0.9;

const normalText = (text: string) => text.replace(/\s+/g, " ").trim().toLowerCase();

/**
 * What a template prints that must not repeat in one album: its sentence (and typography art) for a template with
 * a text language; for one without, only striking decoration (big text, big solid blocks), tied to the template
 * itself. Null when there is nothing of the kind.
 */
export function textKey(template: LayoutTemplate): string | null {
  if (!template.textLang) {
    const parts: string[] = [];
    for (const element of template.elements) {
      if (element.type === "text" && element.size >= BIG_TEXT_SIZE) {
        const text = normalText(element.text);
        if (text) parts.push(text);
      } else if (
        element.type === "box" &&
        element.opacity >= SOLID_OPACITY &&
        element.w * element.h >= BIG_BLOCK_AREA
      ) {
        parts.push(`khối ${element.fill.toLowerCase()}`);
      }
    }
    return parts.length > 0 ? `lớn:${template.id}:${parts.join("|")}` : null;
  }
  const parts = template.elements
    .map((element) =>
      element.type === "typo" ? `@${element.assetId}` : element.type === "text" ? normalText(element.text) : "",
    )
    .filter((part) => part.length > 0);
  const key = parts.join("|");
  return key.length <= 2 ? null : key;
}

function cachedTextKey(template: LayoutTemplate, ctx: PlanContext): string | null {
  let key = ctx.textKeys.get(template);
  if (key === undefined) {
    key = textKey(template);
    ctx.textKeys.set(template, key);
  }
  return key;
}

/** Per photo slot, its largest photo element in square percent; a blurred background counts a fifth. */
export function slotAreas(template: LayoutTemplate): number[] {
  const areas = Array.from({ length: template.photoCount }, () => 0);
  for (const element of template.elements) {
    if (element.type !== "photo" || element.slot >= template.photoCount || element.slot < 0) continue;
    const area = element.w * element.h * (element.blur > 0 ? BLURRED_AREA_SHARE : 1);
    areas[element.slot] = Math.max(areas[element.slot]!, area);
  }
  return areas;
}

function cachedAreas(template: LayoutTemplate, ctx: PlanContext): readonly number[] {
  let areas = ctx.areas.get(template);
  if (!areas) {
    areas = slotAreas(template);
    ctx.areas.set(template, areas);
  }
  return areas;
}

const pairShare = (option: SpreadOption) => (option.templates.length > 1 ? 0.5 : 1);

/** The pane aspect of the option's templates: twice the page for a two-page template. */
const paneAspectOf = (option: SpreadOption, pageAspect: number) =>
  option.templates.length > 1 ? pageAspect : pageAspect * 2;

/** The share of the spread taken by the option's biggest photo. */
export function heroShare(option: SpreadOption, ctx: PlanContext): number {
  const largest = Math.max(0, ...option.templates.flatMap((template) => cachedAreas(template, ctx)));
  return (largest / 10_000) * pairShare(option);
}

/** The template resolved for a pane aspect, cached by id and aspect. */
function resolvedFor(template: LayoutTemplate, aspect: number, cache: Map<string, LayoutTemplate>): LayoutTemplate {
  const key = `${template.id}@${aspect}`;
  let resolved = cache.get(key);
  if (!resolved) {
    resolved = layoutForAspect(template, aspect);
    cache.set(key, resolved);
  }
  return resolved;
}

/** The option's templates laid out for their panes' true shape; unchanged without a page aspect. */
export function resolveOption(
  option: SpreadOption,
  pageAspect: number | undefined,
  cache: Map<string, LayoutTemplate>,
): readonly LayoutTemplate[] {
  if (pageAspect === undefined) return option.templates;
  const aspect = paneAspectOf(option, pageAspect);
  return option.templates.map((template) => resolvedFor(template, aspect, cache));
}

/** The share of the spread that the option's photos cover at the true page shape. */
export function coverOf(option: SpreadOption, ctx: PlanContext): number {
  const aspect = ctx.pageAspect === undefined ? undefined : paneAspectOf(option, ctx.pageAspect);
  let sum = 0;
  for (const template of option.templates) {
    const key = `${template.id}@${aspect ?? "-"}`;
    let cover = ctx.cover.get(key);
    if (cover === undefined) {
      const laidOut = aspect === undefined ? template : resolvedFor(template, aspect, ctx.resolved);
      cover = slotAreas(laidOut).reduce((a, b) => a + b, 0) / 10_000;
      ctx.cover.set(key, cover);
    }
    sum += cover;
  }
  return sum * pairShare(option);
}

/** How often the option's most-used template was used already. */
export function reuseOf(option: SpreadOption, ctx: PlanContext): number {
  return Math.max(0, ...option.templates.map((template) => ctx.used.get(template.id) ?? 0));
}

/** Repeats cost; photos lost in empty paper cost, though airy templates are not forbidden. */
export function penaltyOf(option: SpreadOption, ctx: PlanContext): number {
  const small = option.count > 0 && coverOf(option, ctx) < MIN_COVER ? SMALL_COST : 0;
  return reuseOf(option, ctx) * REUSE_COST + small;
}

/** Portrait and landscape photos among the next n photos from the cursor, for n from 0 to `length`. */
export interface OrientationRun {
  readonly portrait: readonly number[];
  readonly landscape: readonly number[];
}

export function orientationRun(photos: readonly PhotoRef[], cursor: number, length: number): OrientationRun {
  const portrait = [0];
  const landscape = [0];
  for (let i = 0; i < length; i++) {
    const photo = photos[cursor + i];
    const orientation = photo ? orientationOf(photo.width, photo.height) : "square";
    portrait.push(portrait[i]! + (orientation === "portrait" ? 1 : 0));
    landscape.push(landscape[i]! + (orientation === "landscape" ? 1 : 0));
  }
  return { portrait, landscape };
}

/** Slots of the template, as a lone spread at its pane's shape, that demand one orientation; cached. */
export function templateDemand(template: LayoutTemplate, paneAspect: number, ctx: PlanContext): Demand {
  const key = `${template.id}@${paneAspect}`;
  let demand = ctx.slotDemand.get(key);
  if (!demand) {
    // A lone template is read as a whole spread, so the page aspect handed over is half the pane's.
    demand = orientationDemand(frameSlots([resolvedFor(template, paneAspect, ctx.resolved)], paneAspect / 2));
    ctx.slotDemand.set(key, demand);
  }
  return demand;
}

export function demandOf(option: SpreadOption, ctx: PlanContext): Demand {
  let demand = ctx.demand.get(option);
  if (!demand) {
    if (ctx.pageAspect === undefined) demand = { portrait: 0, landscape: 0 };
    else {
      const aspect = paneAspectOf(option, ctx.pageAspect);
      const each = option.templates.map((template) => templateDemand(template, aspect, ctx));
      demand = {
        portrait: each.reduce((sum, d) => sum + d.portrait, 0),
        landscape: each.reduce((sum, d) => sum + d.landscape, 0),
      };
    }
    ctx.demand.set(option, demand);
  }
  return demand;
}

/** Slots that the next photos cannot fill with their orientation; a square photo serves either kind. */
export function shortage(option: SpreadOption, run: OrientationRun, left: number, ctx: PlanContext): number {
  const n = Math.min(option.count, left, run.portrait.length - 1);
  const portrait = run.portrait[n]!;
  const landscape = run.landscape[n]!;
  const square = n - portrait - landscape;
  const demand = demandOf(option, ctx);
  return Math.max(0, demand.portrait - portrait - square) + Math.max(0, demand.landscape - landscape - square);
}

/**
 * The options to try for one spread, from strict to loose: unused and not recent, least used, not recent, any.
 * Options that repeat a sentence or a once-only template are left out while others exist.
 */
export function candidateRounds(options: readonly SpreadOption[], ctx: PlanContext): (readonly SpreadOption[])[] {
  const spent = (template: LayoutTemplate) => {
    if (ctx.onceCategories.has(template.category) && (ctx.used.get(template.id) ?? 0) > 0) return true;
    const key = cachedTextKey(template, ctx);
    return key !== null && ctx.usedText.has(key);
  };
  const twin = (option: SpreadOption) => {
    if (option.templates.length < 2) return false;
    const [a, b] = option.templates.map((template) => cachedTextKey(template, ctx));
    return a !== null && a === b;
  };
  const fresh = options.filter((option) => !twin(option) && !option.templates.some(spent));
  const pool = fresh.length > 0 ? fresh : options;
  const uses = (option: SpreadOption) => reuseOf(option, ctx);
  const least = Math.min(...pool.map(uses));
  const recent = new Set(ctx.recent);
  const notRecent = (option: SpreadOption) => !option.templates.some((template) => recent.has(template.id));
  const rounds = [
    pool.filter((option) => uses(option) <= least && notRecent(option)),
    pool.filter((option) => uses(option) <= least),
    pool.filter(notRecent),
    pool,
    ...(fresh.length === 0 ? [options] : []),
  ];
  return rounds.filter((round) => round.length > 0);
}
