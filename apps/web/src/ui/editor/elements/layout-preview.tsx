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
import { fontsOfSpreads } from "@quilmora/library";
import { canvasSize, renderSpread, type SpreadRenderOptions } from "@quilmora/renderer";
import { memo, useEffect, useMemo, useRef } from "react";
import { useServices } from "../../app-context";
import { pixelRatio } from "../../views/pixel-ratio";
import { useNearViewport } from "../../views/use-near-viewport";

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
  const { images, ensureFonts } = useServices();
  const ref = useRef<HTMLCanvasElement>(null);
  const near = useNearViewport(ref);
  const spread = useMemo(() => (near ? previewSpread(layout, spec, photos) : null), [near, layout, spec, photos]);
  const shownVars = useMemo(() => varsForDisplay(vars), [vars]);
  const part = layout.kind === "spread" ? "spread" : "left";
  const pageAspect = spec.pageWidthMm / spec.pageHeightMm;

  useEffect(() => {
    const canvas = ref.current;
    if (!canvas || !spread) return;
    let frame = 0;
    let closed = false;
    const draw = () => {
      frame = 0;
      const ratio = pixelRatio();
      const options: SpreadRenderOptions = {
        spreadWidthPx: pageWidth * 2 * ratio,
        spreadHeightPx: (pageWidth / pageAspect) * ratio,
        bleedPx: 0,
        part,
        placeholders: true,
        vars: shownVars,
      };
      const size = canvasSize(options);
      canvas.width = size.width;
      canvas.height = size.height;
      const ctx = canvas.getContext("2d");
      if (!ctx) return;
      renderSpread(ctx, spread, images, options);
    };
    const schedule = () => {
      if (closed) return;
      if (frame) cancelAnimationFrame(frame);
      frame = requestAnimationFrame(draw);
    };
    schedule();
    // A canvas does not wait for web fonts: draw again once they are in.
    void ensureFonts(fontsOfSpreads([spread])).then(schedule, schedule);
    const stop = images.onChange(schedule);
    return () => {
      closed = true;
      stop();
      if (frame) cancelAnimationFrame(frame);
    };
  }, [spread, images, ensureFonts, pageWidth, pageAspect, part, shownVars]);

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
