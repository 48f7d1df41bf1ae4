import { drawCover, type Source } from "@quilmora/renderer";
import { useEffect, useRef } from "react";
import { useServices } from "../app-context";
import { pixelRatio } from "./pixel-ratio";
import { useNearViewport } from "./use-near-viewport";

/** Thumbnails ask the cache for this many pixels, served from the 512-pixel previews. */
export const THUMB_PX = 300;

export interface PhotoThumbProps {
  readonly photoId: string;
  /** CSS pixels. */
  readonly size?: number;
  /** The accessible name; empty hides the thumbnail from assistive technology. */
  readonly label?: string;
}

/** A square photo, drawn only while near the visible area; away from it the canvas gives its pixels back. */
export function PhotoThumb({ photoId, size = 160, label = "" }: PhotoThumbProps) {
  const { images } = useServices();
  const ref = useRef<HTMLCanvasElement>(null);
  const near = useNearViewport(ref);

  useEffect(() => {
    const canvas = ref.current;
    if (!canvas) return;
    if (!near) {
      canvas.width = 0;
      canvas.height = 0;
      return;
    }
    let drawn: Source | null = null;
    const draw = () => {
      const image = images.photo(photoId, THUMB_PX);
      // The cache reports to every view at once: only a new image for this photo is worth a drawing.
      if (!image || image === drawn) return;
      const side = Math.round(size * pixelRatio());
      if (canvas.width !== side || canvas.height !== side) {
        canvas.width = side;
        canvas.height = side;
      }
      const ctx = canvas.getContext("2d");
      if (!ctx) return;
      ctx.clearRect(0, 0, side, side);
      ctx.save();
      ctx.translate(side / 2, side / 2);
      drawCover(ctx, image, side, side, 50, 40, 1);
      ctx.restore();
      drawn = image;
    };
    draw();
    return images.onChange(draw);
  }, [near, photoId, size, images]);

  return (
    <canvas
      ref={ref}
      className="photo-thumb"
      width={0}
      height={0}
      role={label ? "img" : undefined}
      aria-label={label || undefined}
      aria-hidden={label ? undefined : true}
    />
  );
}
