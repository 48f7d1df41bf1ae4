// Canvas creation and the context settings every auxiliary canvas must share with its target.
import type { AnyCanvas, CanvasSettings, Ctx } from "./types";

export const NO_CANVAS_2D_MESSAGE = "Trình duyệt không hỗ trợ canvas 2D";

/** An off-screen canvas where the environment has one, else a document canvas; sides are at least 1. */
export function makeCanvas(w: number, h: number): AnyCanvas {
  const width = Math.max(1, Math.ceil(w));
  const height = Math.max(1, Math.ceil(h));
  if (typeof OffscreenCanvas !== "undefined") return new OffscreenCanvas(width, height);
  const canvas = document.createElement("canvas");
  canvas.width = width;
  canvas.height = height;
  return canvas;
}

/** The canvas's 2D context; the settings count only on the first call for a canvas. */
export function ctx2d(canvas: AnyCanvas, settings: CanvasSettings = {}): Ctx {
  const attributes: Record<string, unknown> = {};
  if (settings.colorSpace) attributes.colorSpace = settings.colorSpace;
  if (settings.colorType) attributes.colorType = settings.colorType;
  if (settings.willReadFrequently) attributes.willReadFrequently = true;
  const ctx = (canvas as OffscreenCanvas).getContext("2d", attributes) as Ctx | null;
  if (!ctx) throw new Error(NO_CANVAS_2D_MESSAGE);
  return ctx;
}

interface ContextAttributes {
  colorSpace?: string;
  colorType?: string;
}

/** Colour space and, for float16 canvases, the pixel type of a context, to create canvases like it. */
export function settingsOf(ctx: Ctx): CanvasSettings {
  const attributes = (ctx as { getContextAttributes?: () => ContextAttributes }).getContextAttributes?.() ?? {};
  const colorSpace = attributes.colorSpace === "display-p3" ? "display-p3" : "srgb";
  return attributes.colorType === "float16" ? { colorSpace, colorType: "float16" } : { colorSpace };
}

let filterProbe: boolean | undefined;

/** Whether canvas filters work here; otherwise looks go through the pixel fallback. Probed once. */
export function supportsFilter(): boolean {
  if (filterProbe === undefined) {
    try {
      const ctx = ctx2d(makeCanvas(1, 1));
      ctx.filter = "blur(2px)";
      filterProbe = ctx.filter === "blur(2px)";
    } catch {
      filterProbe = false;
    }
  }
  return filterProbe;
}
