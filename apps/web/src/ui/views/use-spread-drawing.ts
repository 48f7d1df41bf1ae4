import type { Spread } from "@quilmora/domain";
import { fontsOfSpreads } from "@quilmora/library";
import { canvasSize, renderSpread, type RenderPart, type SpreadRenderOptions } from "@quilmora/renderer";
import { useEffect, type RefObject } from "react";
import { useServices } from "../app-context";
import { pixelRatio } from "./pixel-ratio";

export interface SpreadDrawing {
  /** Nothing is drawn while null. */
  readonly spread: Spread | null;
  /** The whole spread's size and the bleed, in any one unit. */
  readonly spreadWidth: number;
  readonly spreadHeight: number;
  readonly bleed: number;
  /** CSS pixels per that unit. */
  readonly cssPerUnit: number;
  readonly part: RenderPart;
  readonly placeholders: boolean;
  readonly vars: SpreadRenderOptions["vars"];
}

/**
 * Draws the spread on the canvas with the print renderer, at the screen's pixel ratio, and again as its fonts and
 * images arrive.
 */
export function useSpreadDrawing(
  ref: RefObject<HTMLCanvasElement | null>,
  { spread, spreadWidth, spreadHeight, bleed, cssPerUnit, part, placeholders, vars }: SpreadDrawing,
): void {
  const { images, ensureFonts } = useServices();
  useEffect(() => {
    const canvas = ref.current;
    if (!canvas || !spread) return;
    let frame = 0;
    let closed = false;
    const draw = () => {
      frame = 0;
      const k = cssPerUnit * pixelRatio();
      const options: SpreadRenderOptions = {
        spreadWidthPx: spreadWidth * k,
        spreadHeightPx: spreadHeight * k,
        bleedPx: bleed * k,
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
    // A canvas does not wait for web fonts: draw again once they are in.
    void ensureFonts(fontsOfSpreads([spread])).then(schedule, schedule);
    const stop = images.onChange(schedule);
    return () => {
      closed = true;
      stop();
      if (frame) cancelAnimationFrame(frame);
    };
  }, [ref, spread, images, ensureFonts, spreadWidth, spreadHeight, bleed, cssPerUnit, part, placeholders, vars]);
}
