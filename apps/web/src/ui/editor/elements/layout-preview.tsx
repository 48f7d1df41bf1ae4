import {
  instantiateLayout,
  layoutForAspect,
  matchSlots,
  paneAspect,
  varsForDisplay,
  type Album,
  type AlbumSpec,
  type LayoutTemplate,
  type PhotoRef,
  type Spread,
} from "@quilmora/domain";
import { memo, useMemo, useRef } from "react";
import { useNearViewport } from "../../views/use-near-viewport";
import { useSpreadDrawing } from "../../views/use-spread-drawing";

/** The most photos offered to a preview beyond its frames, so the matcher can pick by shape. */
const EXTRA_PHOTOS = 4;
const MIN_PHOTOS = 5;

/**
 * The layout fitted to the album's page shape and filled with the album's own photos, as one pane with
 * temporary ids "pv1", "pv2", …
 */
export function previewSpread(layout: LayoutTemplate, spec: AlbumSpec, photos: readonly PhotoRef[]): Spread {
  const side = layout.kind === "spread" ? "full" : "left";
  const fitted = layoutForAspect(layout, paneAspect(spec, side));
  const pool = photos.slice(0, Math.max(MIN_PHOTOS, fitted.photoCount + EXTRA_PHOTOS));
  let next = 0;
  const pane = instantiateLayout(fitted, side, matchSlots(fitted, pool), () => `pv${(next += 1)}`);
  return { id: "pv", panes: [pane] };
}

export interface LayoutPreviewProps {
  readonly layout: LayoutTemplate;
  readonly spec: AlbumSpec;
  readonly photos: readonly PhotoRef[];
  readonly vars: Album["vars"];
  /** CSS width of one page. */
  readonly pageWidth: number;
}

/** Drawn by the print renderer once near the visible part of the list, and again as fonts and images arrive. */
export const LayoutPreview = memo(function LayoutPreview({
  layout,
  spec,
  photos,
  vars,
  pageWidth,
}: LayoutPreviewProps) {
  const ref = useRef<HTMLCanvasElement>(null);
  const near = useNearViewport(ref);
  const spread = useMemo(() => (near ? previewSpread(layout, spec, photos) : null), [near, layout, spec, photos]);
  const shownVars = useMemo(() => varsForDisplay(vars), [vars]);
  const part = layout.kind === "spread" ? "spread" : "left";
  const pageAspect = spec.pageWidthMm / spec.pageHeightMm;
  useSpreadDrawing(ref, {
    spread,
    spreadWidth: pageWidth * 2,
    spreadHeight: pageWidth / pageAspect,
    bleed: 0,
    cssPerUnit: 1,
    part,
    placeholders: true,
    vars: shownVars,
  });

  const cssWidth = part === "spread" ? pageWidth * 2 : pageWidth;
  return (
    <canvas
      ref={ref}
      className="layout-preview"
      style={{ width: cssWidth, height: pageWidth / pageAspect }}
      aria-hidden="true"
    />
  );
});
