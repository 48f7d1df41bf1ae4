import { applyPhotoTones, MAX_SPREADS, planSmartAlbum, summarizeSmartLayout } from "@quilmora/domain";
import type { Album, IdFactory, LayoutTemplate, SimilarChoice, SmartLayoutSummary } from "@quilmora/domain";

export interface AutoLayoutInput {
  /** Wanted page count. */
  readonly pages: number;
  /** Layout ids in the chosen style's order of preference. */
  readonly preferred: readonly string[];
  readonly seed: number;
  /** Split the album by capture time; on unless false. */
  readonly chapters?: boolean;
  readonly similar?: SimilarChoice;
  /** Colour backgrounds and text by each spread's photos. */
  readonly tones?: boolean;
  /** Layout categories used at most once per album. */
  readonly onceCategories?: readonly string[];
}

/**
 * Two pages a spread, at least one, and no more than an album may hold: planning past the cap and cutting the
 * plan afterwards would drop the photos of the last chapters.
 */
export function autoLayoutSpreadCount(pages: number): number {
  return Math.min(MAX_SPREADS, Math.max(1, Math.round(pages / 2)));
}

/**
 * Every spread replaced by the automatic plan for the album's page shape. A plan that comes back empty (no
 * template fits) leaves the album as it was rather than emptying it.
 */
export function autoLayoutAlbum(
  album: Album,
  templates: readonly LayoutTemplate[],
  input: AutoLayoutInput,
  ids: IdFactory,
): Album {
  const spreads = planSmartAlbum(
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
  const planned: Album = { ...album, spreads };
  return input.tones === true ? applyPhotoTones(planned) : planned;
}

/** What the automatic layout would do, shown before the user confirms it. */
export function describeAutoLayout(
  album: Album,
  input: Pick<AutoLayoutInput, "pages" | "chapters" | "similar">,
): SmartLayoutSummary {
  return summarizeSmartLayout(album.photos, autoLayoutSpreadCount(input.pages), {
    chapters: input.chapters ?? true,
    similar: input.similar ?? "one",
  });
}
