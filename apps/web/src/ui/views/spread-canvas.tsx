import { varsForDisplay, type Album, type Spread } from "@quilmora/domain";
import { fontsOfSpreads } from "@quilmora/library";
import { canvasSize, renderSpread, type RenderPart, type SpreadRenderOptions } from "@quilmora/renderer";
import { useEffect, useMemo, useRef } from "react";
import { useServices } from "../app-context";
import { pixelRatio } from "./pixel-ratio";

export interface SpreadCanvasProps {
  readonly album: Album;
  readonly spread: Spread;
  /** CSS pixels of the drawn part without bleed; with `part` "left" or "right", one page's width. */
  readonly width: number;
  /** Empty photo frames drawn as placeholders. */
  readonly placeholders?: boolean;
  readonly className?: string;
  readonly label: string;
  /** Drawn around the trimmed part. */
  readonly bleedMm?: number;
  /** Exactly `width` wide; otherwise the canvas scales with its container. */
  readonly fixed?: boolean;
  readonly part?: RenderPart;
}

/** Millimetre sizes of what is drawn, and the CSS size that `width` gives it. */
export function spreadGeometry(
  spec: Pick<Album["spec"], "pageWidthMm" | "pageHeightMm">,
  width: number,
  part: RenderPart,
  bleedMm: number,
) {
  const spreadMm = 2 * spec.pageWidthMm;
  const drawnMm = part === "spread" ? spreadMm : spec.pageWidthMm;
  const pxPerMm = width / drawnMm;
  return {
    spreadMm,
    pxPerMm,
    cssWidth: (drawnMm + 2 * bleedMm) * pxPerMm,
    cssHeight: (spec.pageHeightMm + 2 * bleedMm) * pxPerMm,
  };
}

/** One spread drawn by the print renderer, so the screen shows what the print will hold. */
export function SpreadCanvas(props: SpreadCanvasProps) {
  const { album, spread, width, placeholders = false, className, label, bleedMm = 0, fixed = false } = props;
  const part = props.part ?? "spread";
  const { images, ensureFonts } = useServices();
  const ref = useRef<HTMLCanvasElement>(null);
  const geometry = spreadGeometry(album.spec, width, part, bleedMm);
  const vars = useMemo(() => varsForDisplay(album.vars), [album.vars]);
  const { spreadMm, pxPerMm } = geometry;
  const pageHeightMm = album.spec.pageHeightMm;

  useEffect(() => {
    const canvas = ref.current;
    if (!canvas) return;
    let frame = 0;
    let closed = false;
    const draw = () => {
      frame = 0;
      const k = pxPerMm * pixelRatio();
      const options: SpreadRenderOptions = {
        spreadWidthPx: spreadMm * k,
        spreadHeightPx: pageHeightMm * k,
        bleedPx: bleedMm * k,
        part,
        placeholders,
        vars,
      };
      const size = canvasSize(options);
      if (canvas.width !== size.width || canvas.height !== size.height) {
        canvas.width = size.width;
        canvas.height = size.height;
      }
      const ctx = canvas.getContext("2d");
      if (!ctx) return;
      ctx.clearRect(0, 0, canvas.width, canvas.height);
      renderSpread(ctx, spread, images, options);
    };
    // At most one drawing per frame, however many reports arrive.
    const schedule = () => {
      if (closed) return;
      if (frame) cancelAnimationFrame(frame);
      frame = requestAnimationFrame(draw);
    };
    schedule();
    void ensureFonts(fontsOfSpreads([spread])).then(schedule, schedule);
    const stop = images.onChange(schedule);
    return () => {
      closed = true;
      stop();
      if (frame) cancelAnimationFrame(frame);
    };
  }, [spread, images, ensureFonts, spreadMm, pxPerMm, pageHeightMm, bleedMm, part, placeholders, vars]);

  const style = fixed
    ? { width: geometry.cssWidth, height: geometry.cssHeight }
    : { width: "100%", height: "auto", aspectRatio: `${geometry.cssWidth} / ${geometry.cssHeight}` };
  return (
    <canvas
      ref={ref}
      className={["spread-canvas", className].filter(Boolean).join(" ")}
      style={style}
      role="img"
      aria-label={label}
    />
  );
}
