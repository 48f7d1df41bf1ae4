import { newDesign, type DesignDef } from "@quilmora/domain";
import { fontsOfElements } from "@quilmora/library";
import { drawDesign } from "@quilmora/renderer";
import { useEffect, useRef } from "react";
import { useServices } from "../../app-context";
import { pixelRatio } from "../../views/pixel-ratio";

const SAMPLE_TEXT = "#3A3632";
const SAMPLE_ACCENT = "#8C7A5B";

/** A monogram drawn by the renderer with its default texts and sample colours, again once its fonts arrive. */
export function DesignPreview({ def, width }: { def: DesignDef; width: number }) {
  const { images, ensureFonts } = useServices();
  const ref = useRef<HTMLCanvasElement>(null);
  const boxW = 0.86 * width;
  const boxH = boxW * def.ratio;
  const inset = 0.07 * width;
  const height = boxH + 0.14 * width;

  useEffect(() => {
    const canvas = ref.current;
    if (!canvas) return;
    const element = newDesign("pv", def.id, def.ratio, 1, SAMPLE_TEXT, SAMPLE_ACCENT);
    let closed = false;
    const draw = () => {
      if (closed) return;
      const ratio = pixelRatio();
      canvas.width = Math.round(width * ratio);
      canvas.height = Math.round(height * ratio);
      const ctx = canvas.getContext("2d");
      if (!ctx) return;
      ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
      ctx.clearRect(0, 0, width, height);
      drawDesign(ctx, element, { x: inset, y: inset, w: boxW, h: boxH }, images);
    };
    draw();
    void ensureFonts(fontsOfElements([element])).then(draw, draw);
    return () => {
      closed = true;
    };
  }, [def, width, height, boxW, boxH, inset, images, ensureFonts]);

  // At most as wide as its cell: a narrower column (one showing its scroll bar) scales the drawing down.
  return (
    <canvas
      ref={ref}
      style={{ width, maxWidth: "100%", height: "auto", aspectRatio: `${width} / ${height}` }}
      aria-hidden="true"
    />
  );
}
