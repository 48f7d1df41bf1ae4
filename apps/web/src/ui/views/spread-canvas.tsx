import { varsForDisplay, type Album, type Spread } from "@quilmora/domain";
import type { RenderPart } from "@quilmora/renderer";
import { useMemo, useRef } from "react";
import { useSpreadDrawing } from "./use-spread-drawing";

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
  const ref = useRef<HTMLCanvasElement>(null);
  const geometry = spreadGeometry(album.spec, width, part, bleedMm);
  const vars = useMemo(() => varsForDisplay(album.vars), [album.vars]);
  useSpreadDrawing(ref, {
    spread,
    spreadWidth: geometry.spreadMm,
    spreadHeight: album.spec.pageHeightMm,
    bleed: bleedMm,
    cssPerUnit: geometry.pxPerMm,
    part,
    placeholders,
    vars,
  });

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
