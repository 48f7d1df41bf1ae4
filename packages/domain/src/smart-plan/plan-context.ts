import type { PhotoRef } from "../album/album-types";
import { knownAspect } from "../face-crop/slot-shape";
import type { LayoutTemplate } from "../layout/layout-types";

/** Options tried for a fit before settling for the best-scored one. */
export const FIT_TRIES = 48;
/** An opening spread's largest photo covers at least this share of the spread. */
export const HERO_SHARE = 0.45;
export const REUSE_COST = 1.5;
/** Photos covering less of the spread are lost in empty paper. */
export const MIN_COVER = 0.15;
export const SMALL_COST = 4;
/** Template ids of about the last four spreads. */
export const RECENT_KEEP = 8;

export interface AutoLayoutOptions {
  readonly spreadCount: number;
  /** Template ids in the style's order of preference; others may still be used but score worse. */
  readonly preferred: readonly string[];
  readonly seed: number;
  /** Width / height of ONE page; needed for grids, orientation checks and the fold. */
  readonly pageAspect?: number;
  /** Template categories used at most once per album: striking shapes are noticed when repeated. */
  readonly onceCategories?: readonly string[];
}

export type SimilarChoice = "one" | "all";

export interface SmartLayoutOptions {
  /** Split by long pauses in capture time; on unless false. */
  readonly chapters?: boolean;
  /** "one" photo per group of near-identical shots (the default), or "all" of them on different spreads. */
  readonly similar?: SimilarChoice;
}

export type SmartPlanOptions = AutoLayoutOptions & SmartLayoutOptions;

/** One two-page template, or a left and a right page template, with their photo slots in total. */
export interface SpreadOption {
  readonly templates: readonly LayoutTemplate[];
  readonly count: number;
}

export interface ChunkPlan {
  readonly option: SpreadOption;
  readonly photos: readonly PhotoRef[];
}

/** Slots only a portrait, or only a landscape, photo can fill. */
export interface Demand {
  readonly portrait: number;
  readonly landscape: number;
}

/**
 * What one album's planning shares across its spreads and chapters: the random draws, what was used and how
 * recently, and caches of work that depends only on a template and a pane shape. Nothing outlives the call.
 */
export interface PlanContext {
  readonly rnd: () => number;
  /** Template ids of the last spreads, oldest first. */
  readonly recent: string[];
  /** Times each template id was used in the album. */
  readonly used: Map<string, number>;
  readonly onceCategories: ReadonlySet<string>;
  /** Text keys already printed: a sentence appears once per album. */
  readonly usedText: Set<string>;
  readonly demand: Map<SpreadOption, Demand>;
  /** Keyed by template id and pane aspect. */
  readonly slotDemand: Map<string, Demand>;
  /** Style score of a template id: 0 is the most preferred, 1 not listed. */
  readonly rank: (templateId: string) => number;
  readonly pageAspect: number | undefined;
  /** Templates resolved for a pane aspect, keyed by template id and aspect. */
  readonly resolved: Map<string, LayoutTemplate>;
  /** Photo coverage, keyed by template id and aspect ("-" when unknown). */
  readonly cover: Map<string, number>;
  readonly textKeys: Map<LayoutTemplate, string | null>;
  readonly areas: Map<LayoutTemplate, readonly number[]>;
}

/** Mulberry32 over the seed as an unsigned 32-bit integer: draws in [0, 1). */
export function mulberry32(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4_294_967_296;
  };
}

export function planContext(options: AutoLayoutOptions): PlanContext {
  const position = new Map<string, number>();
  options.preferred.forEach((id, at) => {
    if (!position.has(id)) position.set(id, at);
  });
  const scale = Math.max(1, options.preferred.length);
  return {
    rnd: mulberry32(options.seed),
    recent: [],
    used: new Map(),
    onceCategories: new Set(options.onceCategories ?? []),
    usedText: new Set(),
    demand: new Map(),
    slotDemand: new Map(),
    rank: (id) => {
      const at = position.get(id);
      return at === undefined ? 1 : at / scale;
    },
    pageAspect: knownAspect(options.pageAspect) ? options.pageAspect : undefined,
    resolved: new Map(),
    cover: new Map(),
    textKeys: new Map(),
    areas: new Map(),
  };
}

/**
 * Every two-page template alone, in library order, then every ordered pair of different page templates (both
 * (a, b) and (b, a)); a library with a single page template pairs it with itself.
 */
export function spreadOptions(templates: readonly LayoutTemplate[]): SpreadOption[] {
  const spreads = templates.filter((t) => t.kind === "spread");
  const pages = templates.filter((t) => t.kind === "page");
  const options: SpreadOption[] = spreads.map((t) => ({ templates: [t], count: t.photoCount }));
  if (pages.length === 1) return [...options, { templates: [pages[0]!, pages[0]!], count: 2 * pages[0]!.photoCount }];
  for (const a of pages) {
    for (const b of pages) {
      if (a.id !== b.id) options.push({ templates: [a, b], count: a.photoCount + b.photoCount });
    }
  }
  return options;
}
