import { MAX_SPREADS } from "@quilmora/domain";
import type { Album, IdFactory, LayoutTemplate, PhotoRef, Spread } from "@quilmora/domain";

export type SimilarPhotos = "one" | "all";

export interface AutoLayoutInput {
  /** Wanted page count. */
  readonly pages: number;
  /** Layout ids in the chosen style's order of preference. */
  readonly preferred: readonly string[];
  readonly seed: number;
  /** Split the album by capture time; on unless false. */
  readonly chapters?: boolean;
  readonly similar?: SimilarPhotos;
  /** Colour backgrounds and text by each spread's photos. */
  readonly tones?: boolean;
  /** Layout categories used at most once per album. */
  readonly onceCategories?: readonly string[];
}

export interface PlanOptions {
  readonly spreadCount: number;
  readonly preferred: readonly string[];
  readonly seed: number;
  readonly pageAspect: number;
  readonly chapters: boolean;
  readonly similar: SimilarPhotos;
  readonly onceCategories: readonly string[];
}

export interface SmartLayoutSummary {
  readonly chapters: readonly {
    readonly from: number;
    readonly to: number;
    readonly photos: number;
    readonly spreads: number;
  }[];
  readonly groups: number;
  readonly skipped: number;
  readonly used: number;
}

/** The automatic layout planner, which the photo-analysis subsystem provides. */
export interface SmartPlanner {
  plan(
    photos: readonly PhotoRef[],
    templates: readonly LayoutTemplate[],
    options: PlanOptions,
    ids: IdFactory,
  ): Spread[];
  summarize(
    photos: readonly PhotoRef[],
    spreadCount: number,
    options: { readonly chapters: boolean; readonly similar: SimilarPhotos },
  ): SmartLayoutSummary;
  /** Backgrounds and neutral text follow the colours of each spread's photos. */
  applyPhotoTones(album: Album): Album;
}

export function autoLayoutSpreadCount(pages: number): number {
  return Math.max(1, Math.round(pages / 2));
}

/**
 * Every spread replaced by the planner's. A plan that comes back empty (no template fits) leaves the album as it
 * was rather than emptying it, and a plan longer than an album may hold is cut to the cap.
 */
export function autoLayoutAlbum(
  album: Album,
  templates: readonly LayoutTemplate[],
  input: AutoLayoutInput,
  ids: IdFactory,
  planner: SmartPlanner,
): Album {
  const spreads = planner.plan(
    album.photos,
    templates,
    {
      spreadCount: autoLayoutSpreadCount(input.pages),
      preferred: input.preferred,
      seed: input.seed,
      pageAspect: album.spec.pageWidthMm / album.spec.pageHeightMm,
      chapters: input.chapters ?? true,
      similar: input.similar ?? "one",
      onceCategories: input.onceCategories ?? [],
    },
    ids,
  );
  if (spreads.length === 0) return album;
  const planned: Album = { ...album, spreads: spreads.slice(0, MAX_SPREADS) };
  return input.tones === true ? planner.applyPhotoTones(planned) : planned;
}

/** What the automatic layout would do, shown before the user confirms it. */
export function describeAutoLayout(
  album: Album,
  input: Pick<AutoLayoutInput, "pages" | "chapters" | "similar">,
  planner: Pick<SmartPlanner, "summarize">,
): SmartLayoutSummary {
  return planner.summarize(album.photos, autoLayoutSpreadCount(input.pages), {
    chapters: input.chapters ?? true,
    similar: input.similar ?? "one",
  });
}
